// The icons of the two document types: lists (.tvr) and skins (.tsz).
#pragma once

#include <QImage>

QImage ListIcon();  // 256 x 256 with alpha
QImage SkinIcon();  // 256 x 256 with alpha

// The icons of the two document types: lists (.tvr) and skins (.tsz).
#pragma once

#include <QImage>

QImage ListIcon();  // 256 x 256 with alpha
QImage SkinIcon();  // 256 x 256 with alpha

// The sizes below 256 the icon theme gets them at.
inline constexpr int kDocumentIconSizes[] = {16, 22, 24, 32, 48, 64, 128};

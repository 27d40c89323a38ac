#pragma once

// The options pages share the wizard's page heading and margins.
#include "wizard/page_heading.h"

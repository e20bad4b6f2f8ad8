// The top layer of the layer check's sample tree; it may include anything below.
#pragma once
#include "low/base.h"
#include "middle/uses_low.h"

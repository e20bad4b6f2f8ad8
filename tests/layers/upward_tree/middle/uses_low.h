// Includes downward: allowed.
#pragma once
#include "low/base.h"

// Includes upward: the one fault the layer check must report.
#pragma once
#include "high/top.h"

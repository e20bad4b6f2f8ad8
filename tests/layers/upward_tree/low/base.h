// The bottom layer of the layer check's sample tree.
#pragma once

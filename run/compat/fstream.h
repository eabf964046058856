// Old-style file stream header, see iostream.h.
#pragma once
#include <fstream>
#include "iostream.h"

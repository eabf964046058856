// Old-style header used by the sample listings: maps to the standard
// stream header and makes the standard names visible, as pre-standard
// compilers did.
#pragma once
#include <iostream>
#include <iomanip>
using namespace std;

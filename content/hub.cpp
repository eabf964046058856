/*
 * Keeps the hub's entries in one table; each row pairs a label name and caption with its place and
 * size in twips.
 */
#include "hub.h"

const std::vector<HubEntry> &hubEntries()
{
    // Built once, on the first call; later calls return the same vector.
    static const std::vector<HubEntry> entries = {
        {"Label8", 0, "{ C++ Exercises }", 480, 1500, 1815, 255},
        {"Label9", 0, "{ C++  Quiz }", 2400, 1500, 1275, 315},
        {"Label10", 0, "{ C++  Glossary }", 3840, 1500, 1755, 315},
        {"Label1", 44, "Iterations", 60, 2100, 2055, 675},
        {"Label4", 47, "Arrays", 3900, 2100, 2055, 675},
        {"Label2", 46, "Strings", 120, 3180, 2055, 675},
        {"Label5", 43, "Conditions", 3840, 3120, 2055, 675},
        {"Label3", 46, "Integers", 480, 4140, 2055, 675},
        {"Label6", 43, "Misc Code", 3540, 4140, 2055, 675},
        {"Label7", 4, "?", 2730, 4680, 615, 315},
    };
    return entries;
}

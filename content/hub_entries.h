#pragma once
#include "shell/items.h"

#include <vector>

// The hub's entries, laid over the hub art, and the rule under the first
// row. Topic captions start with a run of blanks wider than the label, so
// the first line holds only blanks and the name lands on the second line
// near the ring's middle.
struct HubPage {
    std::vector<ui::LabelItem> entries;
    ui::RuleItem rule;
};

const HubPage &hubPage();

#pragma once
#include <QString>

#include <vector>

// The hub's entries, laid over the hub art (twips). Topic captions start
// with a run of blanks wider than the label, so the first line holds only
// blanks and the name lands on the second line near the ring's middle.
struct HubEntry {
    const char *name;
    int leadingBlanks;
    const char *text;
    double left, top, width, height;

    QString caption() const { return QString(leadingBlanks, u' ') + QString::fromLatin1(text); }
};

const std::vector<HubEntry> &hubEntries();

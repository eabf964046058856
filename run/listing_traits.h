#pragma once
// What the build needs to know about a listing's text: whether it needs
// the compatibility layer, and which library headers it includes before
// its first line of code (those go into the prelude). Free of widgets and
// of processes.
#include <QString>
#include <QStringList>

namespace run {

struct ListingTraits {
    bool voidMain = false;      // declares `void main()` (or `void main(void)`)
    bool legacyHeaders = false; // includes <iostream.h> or <fstream.h>
    QStringList leadingHeaders; // library headers included before any code, in order

    bool usesCompatLayer() const { return voidMain || legacyHeaders; }
};
ListingTraits inspectListing(const QString &source);

} // namespace run

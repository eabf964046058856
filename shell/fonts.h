#pragma once
#include <QFont>

// The screens are designed around two classic faces. Where they are not
// installed they are mapped once, at start-up, to metric-compatible faces,
// so that Qt never has to search the whole font list for a missing family.
namespace fonts {
void installSubstitutes();

QFont sans(double pointSize = 8.25, bool bold = false); // "MS Sans Serif"
QFont mono(double pointSize = 11.25);                  // "Courier New"
} // namespace fonts

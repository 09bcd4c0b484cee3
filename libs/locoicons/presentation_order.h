#pragma once
// The order in which the icon choice shows the icons: a string table from list
// position to icon name. A position without a string shows the icon of the same
// number; together the positions 1 to 165 show every icon exactly once.

namespace piktora {

// The string of a list position, or null when the table has none for it.
const char* PositionString(int position);

}  // namespace piktora

#pragma once

class QLayout;

// Empties `layout`. Its widgets hide at once, so they neither paint nor take a click, and are deleted
// later, because the rebuild that clears them often starts from one of their own buttons.
void clearLayout(QLayout *layout);

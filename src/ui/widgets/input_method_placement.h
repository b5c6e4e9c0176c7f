#pragma once

// Keeps the input method's candidate window on the caret of the focused field. Qt reports the
// caret of a text editor on a scroll area (QTextEdit, QPlainTextEdit) in its viewport's
// coordinates as though they were the editor's, so whatever stands around the viewport (a
// frame, a style sheet's padding) puts the window off the caret; and it tells the input method
// where a field is only when the field moves within its parent, not when what holds it moves
// (a page placed after its field took the focus, the window placed on the screen). Installed
// once on the application, this answers the caret truly and tells the input method again when
// a focused field's window or anything holding the field moves.
namespace InputMethodPlacement {
void install();
}

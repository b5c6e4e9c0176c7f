#pragma once

class QLineEdit;
class QPlainTextEdit;
class TextBoxModel;

// Keeps a text box and its model in step: what the user types, and every caret or
// selection move, reaches the model; a text the model is given shows in the box. The
// binding ends with the box.
void bindTextBox(QLineEdit *box, TextBoxModel *model);
void bindTextBox(QPlainTextEdit *box, TextBoxModel *model);

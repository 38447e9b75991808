// Text typed or dropped into the windows must fit the project and script files: CP932, with no
// double quote and no line break.
#pragma once

#include <QString>
#include <string>

class QLineEdit;

namespace vemo {

// The CP932 bytes of text, or false when the files cannot hold it.
bool StorableText(const QString& text, std::string* cp932);

// Tells the user that what was typed or dropped into field cannot be kept.
void TellUnstorable(const QString& field);

// Refuses every edit of box by the user that leaves text the files cannot hold: the user is told,
// naming field, and the box goes back to its text and cursor from before the edit. The box holds
// a text of any length.
void GuardStorableText(QLineEdit* box, const QString& field);

}  // namespace vemo

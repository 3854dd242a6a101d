#pragma once
// Putting a text into a drop-down box from the program (a stored record's name, a preset, an
// emptied field).
//
// An editable box has two states of its own: the entry chosen in its list, and the text its
// field shows. Setting only the text (setEditText / setCurrentText) leaves the chosen entry where
// it was, and the toolkit later puts that entry's text back in place of the one shown: on Enter
// with the text selected (as Tab leaves it), and on the arrow keys, which step from the chosen
// entry. A record read into a dialog would then be saved with another name. So the program
// always puts a text in through here, and the two states agree.

class QComboBox;
class QString;

namespace platform {

// Chooses the entry with exactly this text; where the list has none, no entry is chosen and an
// editable box shows the text (an empty text: an empty field). A fixed box then shows nothing.
void SetBoxText(QComboBox* box, const QString& text);

}  // namespace platform

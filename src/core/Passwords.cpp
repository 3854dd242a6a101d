// The password functions are defined inline in Passwords.h (see the note there); this unit keeps
// the header compiled on its own in the window library so a header fault shows at once.
#include "core/Passwords.h"

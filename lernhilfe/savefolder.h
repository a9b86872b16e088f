#pragma once
// The aid's folders: where it keeps its own files, and where the save dialogs of the aid and
// of the teacher's overview start. Those start in a folder that exists,
// so that "Speichern" never fails for a folder the dialog made up, and never the program's
// working folder, which on a school computer is wherever it was started from.

#include <QString>

namespace quobel {

// The user's folder for the program's data (~/.local/share/Quobel): the practice's SQLite file
// and the journal of checks that wait.
QString dataFolder();

// The user's documents folder when it exists (the desktop's own name for it, as
// ~/.config/user-dirs.dirs sets it), else the home folder.
QString proposedSaveFolder();

// A file of this name in that folder. Characters that a file name cannot hold (a learner
// called "Anna/Ben") become "-", so the path stays inside the folder.
QString proposedSavePath(const QString& fileName);

} // namespace quobel

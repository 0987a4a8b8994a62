// "Als ASCII kopieren": the current program's text in the FX-603P's ASCII spellings on the
// clipboard, for a PC keyboard, an editor or a mail that takes nothing but 7-bit characters. The
// program text view offers it in its pop-up menu, below its own copy entries.
#include <QApplication>
#include <QClipboard>

#include "ui/commands/commands.h"

namespace taperix::ui {

void Commands::CopyAsAscii() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr || !program->ascii_text) return;
  QApplication::clipboard()->setText(QString::fromLatin1(*program->ascii_text));
  ShowStatus(QStringLiteral("Programmtext als ASCII kopiert"));
}

}  // namespace taperix::ui

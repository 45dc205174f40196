/*
 * Judges a typed destination name against the chosen folder and the reserved names, and turns an
 * unacceptable one into a free one. Both methods ask the dialog for the importer type and folder
 * at each call, so a change of folder counts at once; fixup also writes its result into the
 * dialog's record.
 */
#include "kvnFilenameValidator.h"

#include "ImportOptionsDialog.h"

#include "kvnFileNames.h"

#include <QDir>
#include <QFileInfo>

kvnFilenameValidator::kvnFilenameValidator(ImportOptionsDialog* dialog, const QStringList& reservedNames,
                                           QObject* parent)
  : QValidator(parent), m_dialog(dialog), m_reserved(reservedNames)
{
}

QValidator::State kvnFilenameValidator::validate(QString& text, int& position) const
{
  (void)position;
  if (text.isEmpty())
    return Intermediate;
  const ImporterHelperType type = m_dialog->options().importerHelperType;
  const QString extension = type == ImporterHelperType::DrawingTemplate ? QStringLiteral(".dwt") : QStringLiteral(".dwg");
  const QString folder = m_dialog->listDestinationFolder(m_dialog->currentFolderIndex());
  QString candidate = text;
  if (!text.endsWith(extension))
  {
    if (type == ImporterHelperType::DrawingTemplate)
      candidate += QStringLiteral(".dwt");
    else if (type == ImporterHelperType::Drawing)
      candidate += QStringLiteral(".dwg");
  }
  // A bare extension has four characters, so five, as in "x.dwg", is the shortest name with a
  // stem.
  if (candidate.size() < 5)
    return Intermediate;
  // Without a folder the disk test is skipped, since QDir takes an empty path as the working
  // directory.
  const bool taken = (!folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(candidate))) ||
                     m_reserved.contains(candidate);
  if (toValidFileName(text) == text && text.endsWith(extension) && !taken)
    return Acceptable;
  return Intermediate;
}

void kvnFilenameValidator::fixup(QString& text) const
{
  const ImporterHelperType type = m_dialog->options().importerHelperType;
  const bool isTemplate = type == ImporterHelperType::DrawingTemplate;
  const bool isDrawing = type == ImporterHelperType::Drawing;
  const QString extension = isTemplate ? QStringLiteral(".dwt") : QStringLiteral(".dwg");
  if (text.size() > 256 && ((isDrawing && !text.endsWith(QLatin1String(".dwg"))) ||
                            (isTemplate && !text.endsWith(QLatin1String(".dwt")))))
    text.truncate(256);
  if (text.size() < 4 && (isDrawing || isTemplate))
    text += extension;
  else if (!text.endsWith(extension))
    text += extension;
  // The text ends with the extension by now, so four characters mean an empty stem: "" became
  // ".dwg" and now gives "template.dwg".
  if (text.size() == 4)
    text = tr("template") + text;
  const QString folder = m_dialog->listDestinationFolder(m_dialog->currentFolderIndex());
  text = uniqueFileNameInFolder(toValidFileName(QFileInfo(text).fileName()), folder, m_reserved);
  m_dialog->setDestinationName(folder, text);
}

#ifndef KVN_FILENAME_VALIDATOR_H
#define KVN_FILENAME_VALIDATOR_H

// The destination name field's guard: a name is acceptable once it is a
// valid file name with the drawing's extension that the destination folder
// and the names reserved for the other files of the import do not hold.
// It never refuses typing; fixup makes the text such a name.
#include <QStringList>
#include <QValidator>

class ImportOptionsDialog;

class kvnFilenameValidator : public QValidator
{
  Q_OBJECT

public:
  kvnFilenameValidator(ImportOptionsDialog* dialog, const QStringList& reservedNames, QObject* parent = nullptr);

  State validate(QString& text, int& position) const override;
  void fixup(QString& text) const override;

private:
  ImportOptionsDialog* m_dialog;
  QStringList m_reserved;
};

#endif

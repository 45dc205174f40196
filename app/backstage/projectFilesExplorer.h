#ifndef PROJECT_FILES_EXPLORER_H
#define PROJECT_FILES_EXPLORER_H

// The project folder browser of the backstage pages: a file dialog that also
// tells a double-clicked file. Until the browser is built out, its slots do
// what the file dialog's do.
#include <QFileDialog>

class projectFilesExplorer : public QFileDialog
{
  Q_OBJECT

public:
  explicit projectFilesExplorer(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
  ~projectFilesExplorer() override;

signals:
  void fileDoubleClicked(QString file);

public slots:
  void done(int result) override;
  void accept() override;
  void reject() override;
};

#endif

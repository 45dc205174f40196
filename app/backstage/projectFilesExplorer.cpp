#include "projectFilesExplorer.h"

projectFilesExplorer::projectFilesExplorer(QWidget* parent, Qt::WindowFlags flags) : QFileDialog(parent, flags)
{
  setOption(QFileDialog::DontUseNativeDialog, true);
}

projectFilesExplorer::~projectFilesExplorer() = default;

void projectFilesExplorer::done(int result) { QFileDialog::done(result); }
void projectFilesExplorer::accept() { QFileDialog::accept(); }
void projectFilesExplorer::reject() { QFileDialog::reject(); }

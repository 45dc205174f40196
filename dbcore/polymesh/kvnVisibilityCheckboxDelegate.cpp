/*
 * Puts a checkbox into an item view's cell to switch a mesh's visibility. createEditor builds the
 * box and ties its click straight to applyVisibility, which opens the mesh behind the index,
 * changes it and refreshes the views. Apart from that, setEditorData and setModelData carry the
 * checked state between the box and the model's edit role.
 */
#include "kvnVisibilityCheckboxDelegate.h"

#include "kvnDbPolyMesh.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"

#include "OdError.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPersistentModelIndex>

namespace {

// createEditor gives the box this name and checkboxOf finds it by the same one; the editor itself
// is the frame around it.
const char* const kCheckboxName = "VisibilityCheckbox";

QCheckBox* checkboxOf(QWidget* editor)
{
  return editor ? editor->findChild<QCheckBox*>(QLatin1String(kCheckboxName)) : nullptr;
}

} // namespace

kvnVisibilityCheckboxDelegate::~kvnVisibilityCheckboxDelegate() = default;

QSize kvnVisibilityCheckboxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
  return QSize(option.rect.width(), 2 * option.rect.height());
}

QWidget* kvnVisibilityCheckboxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
  // Qt's parent chain owns the widgets: deleting the frame deletes the layout and the box.
  QFrame* frame = new QFrame(parent);
  frame->setGeometry(option.rect);
  frame->setAutoFillBackground(true);
  QHBoxLayout* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  QCheckBox* box = new QCheckBox(frame);
  box->setObjectName(QLatin1String(kCheckboxName));
  box->setAutoFillBackground(true);
  layout->addWidget(box);
  // A plain index may go stale while the editor is open; the persistent one follows its row when
  // the model changes.
  const QPersistentModelIndex kept(index);
  // The clicked signal comes from the user and not from setChecked, so filling the editor does not
  // write to the drawing. With box as context the connection ends when the box is deleted.
  connect(box, &QCheckBox::clicked, box, [kept, box] { applyVisibility(kept, box->isChecked()); });
  return frame;
}

bool kvnVisibilityCheckboxDelegate::applyVisibility(const QModelIndex& index, bool visible)
{
  // The model must answer this role with the object's stub wrapped as a void pointer.
  OdDbStub* stub = static_cast<OdDbStub*>(index.data(Qt::UserRole + 1).value<void*>());
  const OdDbObjectId id(stub);
  // A click is a Qt event: nothing may leave it but a line saying what went wrong.
  try
  {
    OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(object);
    // Reached for a null object as well as for one of another class, hence the choice of class to
    // report.
    if (mesh.isNull())
      throw OdError_NotThatKindOfClass(object.isNull() ? OdDbObject::desc() : object->isA(), kvnDbPolyMesh::desc());
    mesh->setVisibility(visible ? OdDb::kVisible : OdDb::kInvisible, true);
    OdDbDatabase* db = mesh->database();
    // Both pointers let go of the object opened for writing before the views are updated from the
    // database.
    mesh.release();
    object.release();
    if (IkvnViewSystem* views = getViewSystem())
      views->updateViews(db);
    return true;
  }
  catch (const OdError& error)
  {
    if (IkvnConsole* console = getConsole())
      console->printLine(error.description(), 0);
    return false;
  }
}

void kvnVisibilityCheckboxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  if (QCheckBox* box = checkboxOf(editor))
    box->setChecked(index.data(Qt::EditRole).toBool());
}

void kvnVisibilityCheckboxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                                 const QModelIndex& index) const
{
  // An editor without the named box leaves the model untouched.
  if (QCheckBox* box = checkboxOf(editor))
    model->setData(index, box->isChecked(), Qt::EditRole);
}

void kvnVisibilityCheckboxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                         const QModelIndex&) const
{
  editor->setGeometry(option.rect);
}

/*
 * Turns a drop on a property row's caption into a console command that sets the property from the
 * dropped data. The row's "drop_mimedata" attribute names the format taken, and acceptsDrop()
 * reads it afresh both when the drag enters and at the drop itself.
 */
#include "OdqPropertyTitleLable.h"

#include "OdqPropertyModel.h"

#include "IkvnConsole.h"
#include "kvnCommandStrings.h"
#include "kvnLiveDrops.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

OdqPropertyTitleLable::OdqPropertyTitleLable(const QModelIndex& index, QWidget* parent)
  : QLabel(parent), m_index(index)
{
  if (!indexAttribute(index, QStringLiteral("drop_mimedata")).isEmpty())
    setAcceptDrops(true);
}

bool OdqPropertyTitleLable::acceptsDrop(const QMimeData* data, Qt::DropAction action) const
{
  const QString format = indexAttribute(m_index, QStringLiteral("drop_mimedata"));
  // The persistent index turns invalid once its row is removed, so a drop that arrives after that
  // is refused, as is a link action.
  return m_index.isValid() && data && !format.isEmpty() && data->hasFormat(format) &&
         (action == Qt::CopyAction || action == Qt::MoveAction);
}

void OdqPropertyTitleLable::dragEnterEvent(QDragEnterEvent* event)
{
  if (acceptsDrop(event->mimeData(), event->proposedAction()))
    event->acceptProposedAction();
}

void OdqPropertyTitleLable::dropEvent(QDropEvent* event)
{
  const Qt::DropAction action = event->proposedAction();
  auto* model = qobject_cast<const OdqPropertyModel*>(m_index.model());
  IkvnConsole* console = getConsole();
  if (!acceptsDrop(event->mimeData(), action) || !model || !console)
    return;
  event->acceptProposedAction();
  const kvnLiveDrops::Scope drop(event->mimeData());
  // The command may run after the drop: it reads the kept copy then.
  kvnLiveDrops::keepCopy(drop.handle(), indexAttribute(m_index, QStringLiteral("drop_mimedata")));
  // Where itemOf() yields no item for the index, the drop goes to the model's root item under its
  // name.
  const OdqPropertyItem* item = model->itemOf(m_index);
  const QString key = item ? item->name : model->rootItem()->name;
  // Key and value are quoted as console words, so a quote inside them adds no input.
  console->runCommandNow(kvnSetPropertyDropCommand(key, int(action), qlonglong(drop.handle())), false,
                         console->currentDatabase());
}

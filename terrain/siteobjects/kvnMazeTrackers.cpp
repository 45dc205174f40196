/*
 * Gives the maze command its feedback while the user picks points. One tracker stretches a frame
 * of four lines from the first corner to the cursor; the other shifts the finished hedges along
 * with the cursor, but only while the switch shared with the panel is on. The frame needs
 * setFirstCorner, then addDrawables with a view that has a drawing, before setValue has an effect.
 * The hedge tracker works on the command's own list of entities.
 */
#include "kvnMazeTrackers.h"

#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdGs.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "kvnSiteObjectPath.h"

#include <QGuiApplication>
#include <QObject>

bool& kvnMazeMoveWithCursor()
{
  static bool move = false;
  return move;
}

kvn3DOrthoFrameTraker::~kvn3DOrthoFrameTraker()
{
  for (int i = 3; i >= 0; --i)
    m_edges[i].release();
}

void kvn3DOrthoFrameTraker::setFirstCorner(const OdGePoint3d& corner)
{
  m_corner = corner;
  // Until addDrawables finds a drawing again, setValue leaves the new lines alone.
  m_drawing = nullptr;
  for (OdDbLinePtr& edge : m_edges)
    edge = OdDbLine::createObject();
}

int kvn3DOrthoFrameTraker::addDrawables(OdGsView* view)
{
  OdGiContext* context = view ? view->userGiContext() : nullptr;
  OdDbDatabase* db = context ? OdDbDatabase::cast(context->database()).get() : nullptr;
  for (const OdDbLinePtr& edge : m_edges)
  {
    if (edge.isNull())
      continue;
    if (db)
      edge->setDatabaseDefaults(db, false);
    if (view)
      view->add(edge.get(), nullptr);
  }
  if (!m_edges[0].isNull())
    m_drawing = db;
  return 4;
}

void kvn3DOrthoFrameTraker::removeDrawables(OdGsView* view)
{
  if (!view)
    return;
  for (const OdDbLinePtr& edge : m_edges)
    if (!edge.isNull())
      view->erase(edge.get());
}

void kvn3DOrthoFrameTraker::setValue(const OdGePoint3d& point)
{
  // The frame stands still while Ctrl alone is held; together with another modifier it follows the
  // cursor.
  if (QGuiApplication::queryKeyboardModifiers() == Qt::ControlModifier)
    return;
  const OdGePoint3d& b = m_corner;
  // Flattened to the first corner's height, so the frame stays level whatever z the cursor has.
  const OdGePoint3d c(point.x, point.y, b.z);
  if (m_edges[0].isNull() || !m_drawing)
    return;
  const OdUInt16 colour = c.x > b.x ? 1 : 3;
  for (const OdDbLinePtr& edge : m_edges)
    edge->setColorIndex(colour, true);
  const OdGePoint3d ends[4][2] = {{b, OdGePoint3d(c.x, b.y, b.z)},
                                  {b, OdGePoint3d(b.x, c.y, b.z)},
                                  {c, OdGePoint3d(b.x, c.y, b.z)},
                                  {c, OdGePoint3d(c.x, b.y, b.z)}};
  for (int i = 0; i < 4; ++i)
  {
    m_edges[i]->setStartPoint(ends[i][0]);
    m_edges[i]->setEndPoint(ends[i][1]);
    m_edges[i]->setLineWeight(OdDb::kLnWt015, true);
  }
}

// The list is borrowed and must outlive the tracker's use; basePoint is where the maze stands now.
void kvnInsertPointTraker::setMovedEntities(std::vector<OdDbEntityPtr>* entities, const OdGePoint3d& basePoint,
                                            const std::function<void()>& rebuild)
{
  m_entities = entities;
  m_basePoint = basePoint;
  m_rebuild = rebuild;
}

int kvnInsertPointTraker::addDrawables(OdGsView*) { return 0; }

void kvnInsertPointTraker::removeDrawables(OdGsView*) {}

void kvnInsertPointTraker::setValue(const OdGePoint3d& point)
{
  // The base is not updated while the switch is off, so the first move after switching on covers
  // the whole way from the base to the cursor.
  if (!kvnMazeMoveWithCursor())
    return;
  if (m_entities)
  {
    // All or none: an entity that is not open for write stops the move before anything moved.
    for (const OdDbEntityPtr& e : *m_entities)
      if (e.isNull() || !e->isWriteEnabled() || e->isErased())
      {
        kvn::siteobjects::printLine(QObject::tr("mazecreate: a hedge of the maze cannot be moved; the maze stays"));
        return;
      }
    // Each move is relative to the last: from base (35,25), a cursor at (40,25) shifts by 5, and
    // one at (42,25) then by 2.
    const OdGeMatrix3d move = OdGeMatrix3d::translation(point - m_basePoint);
    std::size_t moved = 0;
    for (; moved < m_entities->size(); ++moved)
      if ((*m_entities)[moved]->transformBy(move) != eOk)
        break;
    if (moved < m_entities->size())
    {
      // Only the hedges before the failed one have moved: if the fourth fails, the first three go
      // back.
      const OdGeMatrix3d back = OdGeMatrix3d::translation(m_basePoint - point);
      for (std::size_t i = 0; i < moved; ++i)
        (*m_entities)[i]->transformBy(back);
      kvn::siteobjects::printLine(QObject::tr("mazecreate: a hedge of the maze cannot be moved; the maze stays"));
      return;
    }
    for (const OdDbEntityPtr& e : *m_entities)
    {
      e->recordGraphicsModified(true);
      e->downgradeOpen();
      // Write access is needed again, or the check at the next cursor position would stop the
      // move.
      e->upgradeOpen();
      if (OdGsCache* node = e->gsNode())
        if (OdGsModel* model = node->model())
          model->onModified(e.get(), static_cast<OdGiDrawable*>(nullptr));
    }
  }
  m_basePoint = point;
}

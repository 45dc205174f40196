#include "OdGsModelImpl.h"

#include "OdGsDatabaseLink.h"
#include "OdGsParallel.h"
#include "OdLargeAlloc.h"
#include "OdRxClass.h"
#include "OdUsableCores.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
// Recordings of all nodes, counted (see OdGsNode::generation).
std::atomic<OdUInt64> g_recordings{0};

// What the count drawables of a recording (idAt(i): the persistent id of
// drawable i, the top first) use: each nested persistent one and its owner,
// and the block of each reference among them, the top's only when it is a
// reference. Only persistent drawables are looked at: they stay resident,
// transient nested ones may be gone already. Sorted, once each, no null.
template <class IdAt>
std::vector<OdDbStub*> usesOf(const OdGsDatabaseLink& link, size_t count, const IdAt& idAt, const OdGiDrawable* pTop,
                              bool topIsReference)
{
  std::vector<OdDbStub*> uses;
  uses.reserve(3 * count);  // at most three a drawable: one allocation
  for (size_t i = 0; i < count; ++i)
  {
    OdDbStub* id = idAt(i);
    if (!id)
      continue;
    OdGiDrawablePtr pOpen;
    const OdGiDrawable* pObj = nullptr;
    if (i == 0)
      pObj = topIsReference ? pTop : nullptr;
    else
    {
      uses.push_back(id);
      uses.push_back(link.owner(id));
      pOpen = link.open(id);
      pObj = pOpen.get();
    }
    // A reference's own block, so that the first entity appended to an empty one shows.
    if (OdDbStub* block = pObj ? link.referencedBlock(pObj) : nullptr)
      uses.push_back(block);
  }
  std::sort(uses.begin(), uses.end());
  uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
  if (!uses.empty() && !uses.front())
    uses.erase(uses.begin());
  return uses;
}

// The nodes that keep(node) accepts, in order, tested in parts on the
// threads; keep may change the node it is given if no node is there twice.
template <class Keep>
std::vector<OdGsNode*> keptNodes(const std::vector<OdGsNode*>& nodes, const OdGsThreadPoolHolder& pool, int threads,
                                 const Keep& keep)
{
  const size_t kPart = 16384;
  const size_t parts = (nodes.size() + kPart - 1) / kPart;
  std::vector<OdUInt8> kept(nodes.size());
  std::vector<size_t> starts(parts + 1, 0);
  pool.run(int(parts), threads, [&](int part) {
    size_t count = 0;
    for (size_t i = size_t(part) * kPart; i < std::min(nodes.size(), size_t(part + 1) * kPart); ++i)
      count += kept[i] = keep(nodes[i]) ? 1 : 0;
    starts[size_t(part) + 1] = count;
  });
  for (size_t part = 0; part < parts; ++part)
    starts[part + 1] += starts[part];
  std::vector<OdGsNode*> result(starts[parts]);
  pool.run(int(parts), threads, [&](int part) {
    size_t at = starts[size_t(part)];
    for (size_t i = size_t(part) * kPart; i < std::min(nodes.size(), size_t(part + 1) * kPart); ++i)
      if (kept[i])
        result[at++] = nodes[i];
  });
  return result;
}
}

// Recording -------------------------------------------------------------------------

void OdGsModelImpl::syncContainer(OdGsModelRoot* pRoot)
{
  pRoot->needsSync = false;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  OdGiDrawablePtr pBlock = link.open(pRoot->id);
  std::unordered_map<OdDbStub*, OdGsNode*> existing;
  existing.reserve(pRoot->children.size());
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode)
      existing[nodeAt(i)->m_id] = nodeAt(i);
  m_work.nodesVisited += pRoot->children.size();
  pRoot->children.clear();
  pRoot->droppedChildren = 0;
  if (!pBlock.isNull() && link.isBlock(pBlock.get()))
  {
    std::vector<OdDbStub*> ids;
    link.blockContents(pBlock.get(), ids);
    pRoot->children.reserve(ids.size());
    for (OdDbStub* id : ids)
    {
      auto it = existing.find(id);
      if (it != existing.end())
      {
        it->second->m_childIndex = OdUInt32(pRoot->children.size());
        pRoot->children.push_back(it->second->m_poolIndex);
        existing.erase(it);
      }
      else if (!findRoot(id))
        newNode(pRoot, id, nullptr);
    }
  }
  for (auto& entry : existing)
  {
    entry.second->m_pRoot = nullptr;  // not among the children any more
    dropNode(entry.second);
  }
}

void OdGsModelImpl::startRecord(OdGsNode* pNode)
{
  startRecord(pNode, ++g_recordings);
}

void OdGsModelImpl::startRecord(OdGsNode* pNode, OdUInt64 generation)
{
  ++m_work.recorded;
  if (!m_faceIndexes.empty())
    m_faceIndexes.erase(pNode->m_generation);
  unlinkUses(pNode);
  const OdGiRecordingRange last = rangeOf(pNode);
  m_store.recycleMeshes(last);
  // The last recording in the store makes room for the new one at once.
  if (!m_store.dropLast(last))
    m_garbageRecords += pNode->m_recordCount;
  setRange(pNode, OdGiRecordingRange());
  startEmpty(pNode, generation);
}

bool OdGsModelImpl::holdsNothing(const OdGsNode* pNode)
{
  return !pNode->m_recordCount && !pNode->m_hasUses && !pNode->m_hasRangeExtra;
}

void OdGsModelImpl::startEmpty(OdGsNode* pNode, OdUInt64 generation)
{
  pNode->m_dirty = false;
  pNode->m_generation = generation;
  pNode->m_indexed = false;
  setNodeRange(pNode, OdGiRecordingRange());
  pNode->m_hasBox = false;
  pNode->m_unbounded = false;
}

void OdGsModelImpl::noDrawable(OdGsNode* pNode)
{
  if (pNode->m_id && odgsDatabaseLink().isErased(pNode->m_id))
    dropNode(pNode);
}

void OdGsModelImpl::record(OdGsNode* pNode, OdGiRecorder& recorder)
{
  startRecord(pNode);
  // What the drawable writes while it draws does not mark it again.
  const OdGsNode* pOuter = m_pRecording;
  m_pRecording = pNode;
  try
  {
    recordStarted(pNode, recorder);
  }
  catch (...)
  {
    m_pRecording = pOuter;
    throw;
  }
  m_pRecording = pOuter;
}

void OdGsModelImpl::recordStarted(OdGsNode* pNode, OdGiRecorder& recorder)
{
  OdGiDrawablePtr pDrawable = pNode->openDrawable();
  if (pDrawable.isNull())
    return noDrawable(pNode);
  bindSlot(pNode, pDrawable.get());
  // Straight into the model's store; the top drawable's entry is left out.
  recorder.startNext();
  recorder.record(pDrawable.get());
  finishRecord(pNode, pDrawable.get(), recorder.currentRange(), recorder.currentExtents());
}

void OdGsModelImpl::finishRecord(OdGsNode* pNode, const OdGiDrawable* pDrawable, const OdGiRecordingRange& range,
                                 const OdGeExtents3d& ext)
{
  setRange(pNode, range);
  pNode->setExtents(ext);
  // Ids as the recorder took them while each drawable lived: a nested
  // transient drawable may be gone by now, so its pointer is not followed.
  collectUses(pNode, pDrawable);
  if (ext.isValidExtents())
    m_ext.addExt(ext);
  markUnbounded(pNode);
}

void OdGsModelImpl::markUnbounded(OdGsNode* pNode)
{
  for (OdUInt32 i = 0; i < pNode->m_recordCount; ++i)
  {
    const OdUInt8 kind = m_store.records[pNode->m_recordBegin + i].kind;
    if (kind == OdGiRecord::kXline || kind == OdGiRecord::kRay)
      pNode->m_unbounded = true;
  }
  pNode->m_indexed = true;
}

int OdGsModelImpl::recordingThreads() const
{
  int n = m_recordingThreads;
  if (n <= 0)
    n = int(odUsableCores());
  return std::max(1, std::min(n, 8));
}

// One parallel recording of nodes, in its steps. Each worker records runs of
// nodes into a store of its own, opening for read only, and sets their boxes;
// the recordings are taken into the model's store in node order, so the model
// is the same on any number of threads. A node that cannot be recorded there
// (a drawable not safe off this thread, nested or on top, or one that threw)
// is recorded here at its place. The nodes go through in segments, each
// recorded and then taken before the next: the workers' stores and the
// results are as large as a segment needs and are filled again, so that a
// large batch writes little more fresh memory than the model's store.
struct OdGsModelImpl::ParallelRecording
{
  enum State : OdUInt8 { kHere, kRecorded, kNoDrawable };
  struct Result
  {
    OdGiRecordingRange range;
    const OdRxClass* pClass = nullptr;  // of the drawable
    OdUInt8 store = 0;
    State state = kHere;
    bool slotted = false;  // the drawable's graphics node slot names the node
    bool ranged = false;   // the node's range is set before its records are placed
    // Records of points alone, under traits its worker met before: its
    // points are all it adds to the model's tables but records.
    bool plain = false;
    OdUInt32 points = 0;
    OdInt32 uses = -1;  // what it uses, found by its worker (see usesFound)
  };
  static constexpr size_t kRun = 256;
  static constexpr size_t kPart = 2048;

  ParallelRecording(OdGsModelImpl& owner, const std::vector<OdGsNode*>& all, OdGiRecorder& here, int count)
    : model(owner), nodes(all), recorder(here), threads(count)
  {
  }

  void start();
  void run();
  void record();
  void recordOn(int t);
  void recordNode(OdGiRecorder& worker, int t, size_t i, size_t& here, OdGeExtents3d& box);
  void takeIntoModel();
  void reserveModelRoom();
  void place(size_t partsEnd);
  void pass();
  Result& resultOf(size_t i) { return results[i - first]; }

  OdGsModelImpl& model;
  const std::vector<OdGsNode*>& nodes;
  OdGiRecorder& recorder;
  const int threads;
  // One a node of the segment, made by the worker that records it (the
  // room is not cleared here first).
  struct FreeResults
  {
    size_t count;
    void operator()(Result* p) const noexcept { odrxFreeLarge(p, count * sizeof(Result)); }
  };
  std::unique_ptr<Result[], FreeResults> results;
  std::vector<OdGiRecordStore> stores;
  std::vector<OdGeExtents3d> extents;
  std::vector<std::vector<std::vector<OdDbStub*>>> usesFound;
  // Traits of each worker's store met in a node before (kept from segment
  // to segment, as the stores keep their traits).
  std::vector<std::vector<OdUInt8>> seen;
  std::atomic<size_t> next{0}, hereCount{0};
  const OdGsDatabaseLink* pLink = nullptr;
  std::vector<std::vector<OdUInt32>> traitsMaps;
  std::vector<OdGiRecordStore::RecordSizes> partStarts;
  OdGiRecordStore::RecordSizes end, whole;
  size_t first = 0, last = 0;  // the segment's nodes
  size_t partsBegin = 0;       // the first node of the parts not placed yet
};

// Each node starts under a generation of its own, in node order: those that
// hold nothing yet (all, in a first build) on the model's threads, the
// others here.
void OdGsModelImpl::ParallelRecording::start()
{
  const OdUInt64 firstGeneration = g_recordings.fetch_add(nodes.size()) + 1;
  std::vector<OdUInt8> held(nodes.size(), 1);
  if (model.m_faceIndexes.empty())
  {
    const size_t kStartPart = 16384;
    model.m_threads.run(int((nodes.size() + kStartPart - 1) / kStartPart), threads, [&](int part) {
      const size_t begin = size_t(part) * kStartPart;
      for (size_t i = begin; i < std::min(nodes.size(), begin + kStartPart); ++i)
        if (model.holdsNothing(nodes[i]))
        {
          model.startEmpty(nodes[i], firstGeneration + i);
          held[i] = 0;
        }
    });
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (held[i])
      model.startRecord(nodes[i], firstGeneration + i);
    else
      ++model.m_work.recorded;
}

void OdGsModelImpl::ParallelRecording::run()
{
  static_assert(std::is_trivially_destructible<Result>::value, "results are not destroyed one by one");
  const size_t segment = std::min(nodes.size(), model.m_recordingSegment);
  results = std::unique_ptr<Result[], FreeResults>(static_cast<Result*>(odrxAllocLarge(segment * sizeof(Result))),
                                                   FreeResults{segment});
  stores.resize(static_cast<size_t>(threads));
  extents.resize(static_cast<size_t>(threads));
  usesFound.resize(static_cast<size_t>(threads));
  seen.resize(static_cast<size_t>(threads));
  traitsMaps.resize(stores.size());
  pLink = &odgsDatabaseLink();
  for (first = 0; first < nodes.size(); first = last)
  {
    last = std::min(nodes.size(), first + segment);
    record();
    takeIntoModel();
    for (OdGiRecordStore& store : stores)
      store.clearRecordings();
    for (auto& found : usesFound)
      found.clear();
  }
  for (const OdGeExtents3d& ext : extents)
    if (ext.isValidExtents())
      model.m_ext.addExt(ext);
}

void OdGsModelImpl::ParallelRecording::record()
{
  next = first;
  hereCount = 0;
  odgsRunParallel(threads, [&](int t) { recordOn(t); });
}

// One worker, taking runs of nodes until none is left.
void OdGsModelImpl::ParallelRecording::recordOn(int t)
{
  struct Shared
  {
    const OdGsDatabaseLink& link;
    explicit Shared(const OdGsDatabaseLink& l) : link(l) { link.enterSharedReads(true); }
    ~Shared() { link.enterSharedReads(false); }
  } shared(*pLink);
  OdGiRecorder worker(model.m_pContext, model.m_regenType);
  worker.setViewport(model.m_pViewport);
  worker.setTargetStore(&stores[size_t(t)], true);
  worker.setOffGuiThread(true);
  size_t here = 0;
  // The workers' boxes lie side by side: each grows one of its own here.
  OdGeExtents3d box;
  for (;;)
  {
    const size_t begin = next.fetch_add(kRun);
    if (begin >= last)
    {
      hereCount.fetch_add(here);
      break;
    }
    const size_t runEnd = std::min(last, begin + kRun);
    for (size_t i = begin; i < runEnd; ++i)
      recordNode(worker, t, i, here, box);
  }
  if (box.isValidExtents())
    extents[size_t(t)].addExt(box);
}

void OdGsModelImpl::ParallelRecording::recordNode(OdGiRecorder& worker, int t, size_t i, size_t& here,
                                                   OdGeExtents3d& box)
{
  const OdGsDatabaseLink& link = *pLink;
  Result& r = *::new (static_cast<void*>(&resultOf(i))) Result();
  r.store = OdUInt8(t);
  try
  {
    OdGiDrawablePtr pDrawable = nodes[i]->openDrawable();
    if (pDrawable.isNull())
    {
      r.state = kNoDrawable;
      return;
    }
    worker.startNext();
    worker.record(pDrawable.get());
    if (worker.needsGuiThread())
    {
      ++here;
      return;
    }
    r.range = worker.currentRange();
    const OdGeExtents3d& ext = worker.currentExtents();
    OdGsNode* pNode = nodes[i];
    pNode->setExtents(ext);
    if (ext.isValidExtents())
      box.addExt(ext);
    r.pClass = pDrawable->isA();
    // A free slot is taken here (each node's object is its own); one
    // that names another node is for the GUI thread.
    OdGsCache* pCache = pDrawable->gsNode();
    if (!pCache)
    {
      pDrawable->setGsNode(pNode);
      pCache = pDrawable->gsNode();
    }
    r.slotted = pCache == pNode;
    const OdGiRecordStore& own = stores[size_t(t)];
    // What a node of nested drawables uses is found here too.
    if (r.range.drawableCount)
    {
      const OdGiRecordedGeometry rec(&own, r.range, OdGeExtents3d(), pNode->m_id);
      const OdGiDrawableList list = rec.drawables();
      OdDbStub* topId = pNode->m_id;
      std::vector<std::vector<OdDbStub*>>& found = usesFound[size_t(t)];
      found.push_back(usesOf(
          link, list.size(),
          [&](size_t k) {
            OdDbStub* id = list.id(k);
            return k == 0 && !id ? topId : id;
          },
          pDrawable.get(), link.isBlockReference(pDrawable.get())));
      r.uses = OdInt32(found.size() - 1);
    }
    std::vector<OdUInt8>& met = seen[size_t(t)];
    if (met.size() < own.traits().size())
      met.resize(own.traits().size(), 0);
    r.plain = !r.range.drawableCount && !r.range.clipCount;
    for (OdUInt32 k = r.range.recordBegin; k < r.range.recordBegin + r.range.recordCount; ++k)
    {
      const OdGiRecordStore::Stored& s = own.records[k];
      r.points += s.pointCount;
      r.plain = r.plain && s.part < 0 && met[s.traits];
      met[s.traits] = 1;
    }
    r.state = kRecorded;
  }
  catch (...)
  {
    r.state = kHere;
    ++here;
  }
}

// The segment into the model's store in node order, in runs between the
// nodes recorded here: a pass enters each node's drawables, clips and traits in
// turn, which decides every index and offset; then room is made once and
// the records are copied into place on the model's threads, in parts of
// nodes whose offsets the pass kept.
void OdGsModelImpl::ParallelRecording::takeIntoModel()
{
  partsBegin = first;
  end = model.m_store.recordSizes();
  whole = end;
  for (const OdGiRecordStore& store : stores)
    whole += store.recordSizes();
  reserveModelRoom();
  if (hereCount == 0)
  {
    // One run, as large as the workers' stores together: its room is
    // made beside the pass, which touches none of the record tables (nodes
    // dropped there have no records), the points on one thread and the
    // other tables on another. Room that could not be made is tried again,
    // and reported, below.
    std::exception_ptr pError;
    odgsRunParallel(3, [&](int k) {
      try
      {
        if (k == 0)
          pass();
        else
          model.m_store.growRecords(whole, k == 1 ? OdGiRecordStore::kPointTable : OdGiRecordStore::kOtherTables);
      }
      catch (...)
      {
        if (k == 0)
          pError = std::current_exception();
      }
    });
    if (pError)
      std::rethrow_exception(pError);
  }
  else
    pass();
  place(last);
}

// The model's tables made large enough for this segment, and at the first of
// several for all of them by its sizes a node, with a little to spare (a
// guess: a table that outgrows it grows as usual): room made but not
// written costs nothing.
void OdGsModelImpl::ParallelRecording::reserveModelRoom()
{
  OdGiRecordStore::RecordSizes room = whole;
  if (first == 0 && last < nodes.size())
  {
    OdGiRecordStore::RecordSizes segment;
    for (const OdGiRecordStore& store : stores)
      segment += store.recordSizes();
    const size_t rest = nodes.size() - last;
    auto guess = [&](size_t& size, size_t inSegment) { size += inSegment * rest / last + inSegment / 32; };
    guess(room.records, segment.records);
    guess(room.points, segment.points);
    guess(room.extras, segment.extras);
    guess(room.conics, segment.conics);
    guess(room.curves, segment.curves);
    guess(room.texts, segment.texts);
    guess(room.meshes, segment.meshes);
    guess(room.images, segment.images);
  }
  model.m_store.reserveRecords(room);
}

void OdGsModelImpl::ParallelRecording::place(size_t partsEnd)
{
  model.m_store.growRecords(end);
  model.m_threads.run(int(partStarts.size()), threads, [&](int part) {
    OdGiRecordStore::RecordSizes at = partStarts[size_t(part)];
    const size_t partBegin = partsBegin + size_t(part) * kPart;
    for (size_t i = partBegin; i < std::min(partsEnd, partBegin + kPart); ++i)
    {
      const Result& r = resultOf(i);
      if (r.state != kRecorded)
        continue;
      OdGsNode* pNode = nodes[i];
      if (!r.ranged)
      {
        OdGiRecordingRange range = r.range;
        range.recordBegin = OdUInt32(at.records);
        model.setNodeRange(pNode, range);
        pNode->m_inSlot = true;
      }
      if (model.m_store.placeRecords(stores[r.store], r.range, at, traitsMaps[r.store]))
        pNode->m_unbounded = true;
      pNode->m_indexed = true;
    }
  });
  partStarts.clear();
}

void OdGsModelImpl::ParallelRecording::pass()
{
  for (size_t i = first; i < last; ++i)
  {
    Result& r = resultOf(i);
    OdGsNode* pNode = nodes[i];
    if (r.state == kHere)
    {
      place(i);
      model.recordStarted(pNode, recorder);
      partsBegin = i + 1;
      end = model.m_store.recordSizes();
      continue;
    }
    if ((i - partsBegin) % kPart == 0)
      partStarts.push_back(end);
    if (r.state == kNoDrawable)
    {
      model.noDrawable(pNode);
      continue;
    }
    ++model.m_work.recordedInParallel;
    // A worker meets its nodes in node order: traits it met before are
    // entered by now.
    OdGiRecordingRange range = r.range;
    range.recordBegin = OdUInt32(end.records);
    if (r.plain)
    {
      end.records += range.recordCount;
      end.points += r.points;
    }
    else
    {
      const OdGiRecordStore& store = stores[r.store];
      range = model.m_store.appendNested(store, r.range, false);
      range.recordBegin = OdUInt32(end.records);
      range.recordCount = r.range.recordCount;
      end += model.m_store.enterTraits(store, r.range, traitsMaps[r.store]);
    }
    // Most nodes are in their drawable's slot and draw nothing nested:
    // they take their range where their records are placed.
    if (r.slotted && model.usesNothing(range, r.pClass))
      continue;
    r.ranged = true;
    model.setRange(pNode, range);
    // A worker's open does not count here: what is looked into is opened again.
    if (r.slotted)
      pNode->m_inSlot = true;
    if (r.slotted && r.uses >= 0)
    {
      model.takeUses(pNode, std::move(usesFound[r.store][size_t(r.uses)]));
      continue;
    }
    OdGiDrawablePtr pDrawable = pNode->openDrawable();
    if (!r.slotted)
      model.bindSlot(pNode, pDrawable.get());
    model.collectUses(pNode, pDrawable.get());
  }
}

void OdGsModelImpl::recordInParallel(const std::vector<OdGsNode*>& nodes, OdGiRecorder& recorder, int threads)
{
  ParallelRecording job(*this, nodes, recorder, threads);
  job.start();
  job.run();
}

bool OdGsModelImpl::usesNothing(const OdGsNode* pNode, const OdRxClass* pTopClass) const
{
  OdGiRecordingRange range;
  range.implicitTop = pNode->m_implicitTop;
  range.drawableCount = pNode->m_hasRangeExtra ? 1 : 0;
  return usesNothing(range, pTopClass);
}

bool OdGsModelImpl::usesNothing(const OdGiRecordingRange& range, const OdRxClass* pTopClass) const
{
  // Most nodes draw nothing nested and are no reference: nothing to look at.
  if (!range.implicitTop || range.drawableCount || range.clipCount || !pTopClass)
    return false;
  const ClassKind* pKind = classKind(pTopClass);
  return pKind && !pKind->isReference;
}

const OdGsModelImpl::ClassKind* OdGsModelImpl::classKind(const OdRxClass* pClass) const
{
  for (const ClassKind& kind : m_classKinds)
    if (kind.pClass == pClass)
      return &kind;
  return nullptr;
}

void OdGsModelImpl::collectUses(OdGsNode* pNode, const OdGiDrawable* pTop)
{
  if (usesNothing(pNode, pTop ? pTop->isA() : nullptr))
    return;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  const OdGsNode::Ids ids = pNode->drawableIds();
  // Only a reference's own block matters for the top drawable.
  bool topIsReference = false;
  if (ids.size() && ids[0])
  {
    const OdRxClass* pClass = pTop ? pTop->isA() : nullptr;
    const ClassKind* pKind = pClass ? classKind(pClass) : nullptr;
    topIsReference = pKind && pKind->isReference;
    if (!pKind)
    {
      topIsReference = link.isBlockReference(pTop);
      if (pClass)
        m_classKinds[m_nextClassKind++ % kClassKinds] = ClassKind{pClass, topIsReference};
    }
  }
  takeUses(pNode, usesOf(link, ids.size(), [&](size_t i) { return ids[i]; }, pTop, topIsReference));
}

void OdGsModelImpl::takeUses(OdGsNode* pNode, std::vector<OdDbStub*> uses)
{
  if (uses.empty())
    return;
  pNode->m_hasUses = true;
  m_nodeUses[pNode] = std::move(uses);
  linkUses(pNode);
}

void OdGsModelImpl::recordOpenAgain()
{
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  std::vector<OdDbStub*> open;
  for (OdDbStub* id : m_openIds)
  {
    if (OdGsNode* pNode = findNode(id))
      markDirty(pNode);
    if (link.isOpenOrNew(id))
      open.push_back(id);
  }
  m_openIds.swap(open);
}

void OdGsModelImpl::update()
{
  if (m_anySync)
  {
    m_anySync = false;
    for (auto& pRoot : m_roots)
      if (pRoot->needsSync)
        syncContainer(pRoot.get());
  }
  if (!m_openIds.empty())
    recordOpenAgain();
  // Nodes that drawing wrote to are recorded in the same update, in a pass
  // of their own; at most two such passes, whatever drawables do.
  for (int pass = 0; pass < 3 && !m_dirty.empty() && (pass == 0 || m_drawTimeChanges); ++pass)
  {
    m_drawTimeChanges = false;
    std::vector<OdGsNode*> dirty;
    dirty.swap(m_dirty);
    const bool repeats = m_dirtyRepeats;
    m_dirtyRepeats = false;
    // One recorder for the batch: each recording leaves it as it found it.
    OdGiRecorder recorder(m_pContext, m_regenType);
    recorder.setViewport(m_pViewport);
    recorder.setTargetStore(&m_store, true);
    // The arrays of a large shell or mesh are copied on the model's threads,
    // kept from batch to batch.
    const int meshThreads = recordingThreads();
    if (meshThreads > 1)
      recorder.setParallelFor([this, meshThreads](size_t n, const std::function<void(size_t, size_t)>& work) {
        const int parts = 2 * meshThreads;
        m_threads.run(parts, meshThreads, [&](int i) { work(n * size_t(i) / size_t(parts), n * size_t(i + 1) / size_t(parts)); });
      });
    const int threads = dirty.size() >= kParallelRecording ? recordingThreads() : 1;
    if (threads > 1)
    {
      std::vector<OdGsNode*> nodes;
      if (repeats)
      {
        nodes.reserve(dirty.size());
        for (OdGsNode* pNode : dirty)
          if (pNode->m_live && pNode->m_dirty)
          {
            pNode->m_dirty = false;  // once, however often it was marked
            nodes.push_back(pNode);
          }
      }
      else
        nodes = keptNodes(dirty, m_threads, threads, [](OdGsNode* pNode) {
          if (!pNode->m_live || !pNode->m_dirty)
            return false;
          pNode->m_dirty = false;
          return true;
        });
      recordInParallel(nodes, recorder, threads);
    }
    else
      for (OdGsNode* pNode : dirty)
        if (pNode->m_live && pNode->m_dirty)
          record(pNode, recorder);
    // A few go into the index as they are; many make it build again.
    if (m_index.isBuilt() && m_index.pendingCount() + dirty.size() > m_index.builtCount() + 64)
      m_indexStale = true;
    else if (m_index.isBuilt())
    {
      for (OdGsNode* pNode : dirty)
        if (pNode->m_live && pNode->m_indexed && pNode->m_stamp != m_stamp + 1)
        {
          pNode->m_stamp = m_stamp + 1;  // once, however often it was marked
          m_index.insert(pNode);
        }
      for (OdGsNode* pNode : dirty)
        if (pNode->m_stamp == m_stamp + 1)
          pNode->m_stamp = 0;
    }
  }
  if (m_dropped > 1024 && m_dropped > m_nodes.size() / 2)
    compactNodes();
  if (m_garbageRecords > 4096 && m_garbageRecords > m_store.records.size() / 2)
    compactStore();
  for (auto& pRoot : m_roots)
    if (pRoot->droppedChildren > 1024 && pRoot->droppedChildren > pRoot->children.size() / 2)
      compactChildren(pRoot.get());
  // The index is built again in one pass once the nodes recorded since the
  // last build outnumber those it was built with.
  if (!m_index.isBuilt() || m_indexStale)
  {
    m_indexStale = false;
    const int threads = recordingThreads();
    const std::vector<OdGsNode*> indexed =
        keptNodes(m_nodes, m_threads, threads, [](const OdGsNode* pNode) { return pNode && pNode->m_indexed; });
    if (threads > 1)
      m_index.build(indexed, [this, threads](size_t n, const std::function<void(size_t, size_t)>& work) {
        const int parts = 2 * threads;
        m_threads.run(parts, threads, [&](int i) { work(n * size_t(i) / size_t(parts), n * size_t(i + 1) / size_t(parts)); });
      });
    else
      m_index.build(indexed);
    ++m_work.indexBuilds;
    m_work.nodesVisited += m_nodes.size();
  }
}

void OdGsModelImpl::compactNodes()
{
  std::vector<OdGsNode*> nodes;
  nodes.reserve(m_nodes.size() - m_dropped);
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
    {
      pNode->m_slot = OdUInt32(nodes.size());
      nodes.push_back(pNode);
    }
  m_work.nodesVisited += m_nodes.size();
  m_nodes.swap(nodes);
  m_dropped = 0;
}

void OdGsModelImpl::compactStore()
{
  OdGiRecordStore store;
  for (OdGsNode* pNode : m_nodes)
    if (pNode)
      setRange(pNode, store.append(m_store, rangeOf(pNode), false));
  m_work.nodesVisited += m_nodes.size();
  m_store = std::move(store);
  m_garbageRecords = 0;
}

void OdGsModelImpl::compactChildren(OdGsModelRoot* pRoot)
{
  std::vector<OdUInt32> children;
  children.reserve(pRoot->children.size() - pRoot->droppedChildren);
  for (OdUInt32 i : pRoot->children)
    if (i != kNoNode)
    {
      nodeAt(i)->m_childIndex = OdUInt32(children.size());
      children.push_back(i);
    }
  m_work.nodesVisited += pRoot->children.size();
  pRoot->children.swap(children);
  pRoot->droppedChildren = 0;
}

const OdGsFaceIndex* OdGsModelImpl::faceIndex(const OdGsNode* pNode, OdUInt32 recordIndex,
                                              const OdGiRecordedMesh& mesh)
{
  const int faces = mesh.isMesh() ? (mesh.rows - 1) * (mesh.columns - 1) : int(mesh.faceList.size() / 4);
  if (faces < 256)
    return nullptr;
  std::unique_ptr<OdGsFaceIndex>& pIndex = m_faceIndexes[pNode->generation()][recordIndex];
  if (!pIndex)
    pIndex.reset(new OdGsFaceIndex(mesh));
  return pIndex.get();
}

const OdGsFaceIndex* OdGsModelImpl::segmentIndex(const OdGsNode* pNode, OdUInt32 recordIndex,
                                                 const OdGiPointSpan& points)
{
  if (points.size() < 1024)
    return nullptr;
  std::unique_ptr<OdGsFaceIndex>& pIndex = m_faceIndexes[pNode->generation()][recordIndex];
  if (!pIndex)
    pIndex.reset(new OdGsFaceIndex(points.getPtr(), points.size()));
  return pIndex.get();
}

const std::vector<OdGsNode*>& OdGsModelImpl::nodes()
{
  update();
  return m_nodes;
}

OdGeExtents3d OdGsModelImpl::extents()
{
  update();
  return m_ext;
}

void OdGsModelImpl::query(double xMin, double yMin, double xMax, double yMax, std::vector<OdGsNode*>& result)
{
  update();
  ++m_stamp;
  if (m_stamp == 0)
  {
    for (size_t c = 0; c < m_pool.size(); ++c)
      for (size_t i = 0; i < (c + 1 == m_pool.size() ? m_poolUsed : kPoolChunk); ++i)
        m_pool[c][i].m_stamp = 0;
    m_stamp = 1;
  }
  const double tol = 1e-9 * (1.0 + std::fabs(xMin) + std::fabs(xMax) + std::fabs(yMin) + std::fabs(yMax));
  const size_t first = result.size();
  m_index.query(xMin - tol, yMin - tol, xMax + tol, yMax + tol, m_stamp, result, m_work.candidatesTested);
  std::sort(result.begin() + first, result.end(),
            [](const OdGsNode* a, const OdGsNode* b) { return a->m_seq < b->m_seq; });
}

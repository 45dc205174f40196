/*
 * Receives the application's messages in the viewer process, turns each payload into a call on the
 * receiver, and sends the viewer's own notices back over the same channel. An incoming message
 * waits at a gate until notifyRenderStarted opens it, then goes through onMessage,
 * parseMessageContent and dispatch to a group function that reads the fields. A group function
 * answers false for a malformed payload only, and the scene is not touched in that case.
 * Transactions bypass the dispatcher and keep a depth count. Closing also opens the gate, but what
 * was waiting there is discarded.
 */
#include "RenderLinkReceiver.h"

#include <QDebug>

#include <cstring>
#include <exception>

using M = RenderLinkMessages;
using Kind = RenderLinkMessages::ViewerKind;

// The channel starts inside the constructor, so a message can arrive while a derived class is
// still being built and its overrides are not yet in place. The gate in onMessage holds such a
// message until acceptMessages is called.
RenderLinkReceiver::RenderLinkReceiver(const wchar_t* sessionPath, int queueId)
  : BVInterProcessMessagesManager(this, queueId, kSendTimeoutSeconds)
  , BVLoggingMessagesObserver("Receiver")
  , m_sessionPath(sessionPath ? sessionPath : L"")
{
  run();
}

// A derived class is already destroyed when this runs, so one whose overrides handle messages has
// to call closeReceiver in its own destructor. The call here then does nothing.
RenderLinkReceiver::~RenderLinkReceiver()
{
  closeReceiver();
}

void RenderLinkReceiver::acceptMessages()
{
  std::lock_guard<std::mutex> lock(m_gateLock);
  m_accepting = true;
  m_gate.notify_all();
}

void RenderLinkReceiver::closeReceiver()
{
  // Makes a second call harmless, which an explicit close followed by the destructor relies on.
  if (m_closed)
    return;
  m_closed = true;
  {
    // The closing flag is set and the waiters woken before shutdown(), because a thread held at
    // the gate would otherwise stay there and a shutdown that waits for it could not finish. The
    // lock is released first, as the woken thread needs it to leave its wait.
    std::lock_guard<std::mutex> lock(m_gateLock);
    m_closing = true;
    m_gate.notify_all();
  }
  shutdown();
}

// ---------------------------------------------------------------------------
// Incoming

void RenderLinkReceiver::onMessage(const char* name, const char* data, int length)
{
  {
    // The inner block drops the lock before the message is handled, so a handler may itself call
    // acceptMessages or closeReceiver without locking the mutex twice.
    std::unique_lock<std::mutex> lock(m_gateLock);
    m_gate.wait(lock, [this] { return m_accepting || m_closing; });
    // Closing wins over accepting: when both flags are set the message is discarded.
    if (m_closing)
      return;
  }
  const std::string kind = M::delivered(name);
  // A std::exception thrown by a handler is logged and ends that message alone; it does not travel
  // up into the channel code that called onMessage.
  try
  {
    // The payload has a length and need not end in NUL, so it is copied into a string first. Null
    // data or a negative length gives an empty name, and a NUL inside the payload ends the name
    // there.
    if (kind == M::kBeginTransaction)
      onBeginTransaction(std::string(data ? data : "", data ? size_t(std::max(0, length)) : 0).c_str());
    else if (kind == M::kEndTransaction)
      onEndTransaction(data && length == 5 && !std::memcmp(data, "ABORT", 5));
    else
      parseMessageContent(kind, data, length);
  }
  catch (const std::exception& error)
  {
    qDebug() << "Message" << kind.c_str() << "ended:" << error.what();
  }
}

void RenderLinkReceiver::dropMalformed(const std::string& name, const std::string& reason)
{
  // The reason comes from the reader, for example "16 floats for 2 placements". The message is
  // reported and skipped; receiving goes on.
  onError(M::kMalformedMessage, ("malformed " + name + " dropped: " + reason).c_str());
}

void RenderLinkReceiver::parseMessageContent(const std::string& name, const void* data, int length)
{
  if (!running)
    return;
  const Kind kind = M::viewerKind(name);
  // An unknown name is ignored without an error, unlike a known name with a bad payload.
  if (kind == Kind::Unknown)
    return;
  // Null data becomes an empty payload. Kinds without fields, such as ClearSession, still run,
  // while SetPause fails on its first read and is reported as malformed.
  M::Reader r(data ? static_cast<const char*>(data) : "", data ? length : 0);
  if (!dispatch(kind, r))
    dropMalformed(name, r.error());
}

bool RenderLinkReceiver::dispatch(Kind kind, M::Reader& r)
{
  // There is no default label, so a compiler that checks enum switches can point out a new kind
  // that has no group yet. A kind must also have a case in its group function, where the default
  // quietly answers true.
  switch (kind)
  {
  case Kind::Unknown:
    return true;
  case Kind::Exit:
  case Kind::Save:
  case Kind::ClearSession:
  case Kind::ListAssets:
  case Kind::EnableVR:
  case Kind::SetNavigationType:
  case Kind::SetNavigationSpeed:
  case Kind::SetPause:
  case Kind::TakePicture:
  case Kind::InputEvent:
  case Kind::GetHandle:
  case Kind::ExecCommand:
    return dispatchSession(kind, r);
  case Kind::SetCamera:
  case Kind::SetToneMap:
  case Kind::SetSunByPos:
  case Kind::SetSunByTime:
    return dispatchView(kind, r);
  case Kind::RemoveEntity:
  case Kind::RemoveMeshes:
  case Kind::AddMesh:
  case Kind::AddGroup:
  case Kind::AddInstance:
  case Kind::SpawnInstances:
  case Kind::ConnectEntity:
    return dispatchEntities(kind, r);
  case Kind::AddComponent:
  case Kind::AddMaterial:
  case Kind::AddLight:
  case Kind::MaterialMaps:
    return dispatchDefinitions(kind, r);
  case Kind::AddFile:
  case Kind::MountPak:
  case Kind::SetFileTransform:
  case Kind::SetFileVisible:
    return dispatchFiles(kind, r);
  }
  return true;
}

// The session requests and the viewer controls.
bool RenderLinkReceiver::dispatchSession(Kind kind, M::Reader& r)
{
  switch (kind)
  {
  case Kind::Exit:
    onExitRequest();
    return true;
  case Kind::Save:
    onSaveRequest();
    return true;
  case Kind::ClearSession:
    clearSession();
    return true;
  case Kind::ListAssets:
    enumExternalContents();
    return true;
  case Kind::EnableVR:
  {
    // The pattern of all the field readers: read everything, test ok() once, then act. A failed
    // read makes the later ones answer empty values, so a single test covers them and no handler
    // sees half a message.
    const bool enable = r.flag();
    if (!r.ok())
      return false;
    enableVR(enable);
    return true;
  }
  case Kind::SetNavigationType:
  {
    const int type = r.int32();
    if (!r.ok())
      return false;
    setNavigationType(type);
    return true;
  }
  case Kind::SetNavigationSpeed:
  {
    const int speed = r.int32();
    if (!r.ok())
      return false;
    setNavigationSpeed(speed);
    return true;
  }
  case Kind::SetPause:
  {
    const bool paused = r.flag();
    if (!r.ok())
      return false;
    setRenderPaused(paused);
    return true;
  }
  case Kind::TakePicture:
  {
    const std::wstring path = M::toWide(r.wideText());
    // Declarators separated by commas are evaluated left to right, so the reads follow the payload
    // order. Reading inside the argument list of the call would not guarantee that.
    const int first = r.int32(), second = r.int32();
    if (!r.ok())
      return false;
    takePicture(path.c_str(), first, second);
    return true;
  }
  case Kind::InputEvent:
  {
    BVInputEvent event;
    for (int32_t& word : event.words)
      word = r.int32();
    if (!r.ok())
      return false;
    sendInputEvent(&event);
    return true;
  }
  case Kind::GetHandle:
  {
    const std::string id = r.text();
    if (!r.ok())
      return false;
    // The answer is sent from within the dispatch and carries the request's id, by which the
    // application can match it to its question.
    notifyHandleRetrieved(id.c_str(), getWindowHandle());
    return true;
  }
  case Kind::ExecCommand:
  {
    const std::string command = r.text();
    if (!r.ok())
      return false;
    sendConsoleCommand(command.c_str());
    return true;
  }
  default:
    break;
  }
  return true;
}

// The camera, the tone mapper and the sun.
bool RenderLinkReceiver::dispatchView(Kind kind, M::Reader& r)
{
  switch (kind)
  {
  case Kind::SetCamera:
  {
    // Nine floats, two flags, four floats and a text: with an empty text, which still takes 8
    // bytes for its count, the payload is 36 + 2 + 16 + 8 = 62 bytes.
    float p[9];
    for (float& value : p)
      value = r.real();
    const bool first = r.flag();
    const bool second = r.flag();
    float q[4];
    for (float& value : q)
      value = r.real();
    const std::string text = r.text();
    if (!r.ok())
      return false;
    setCamera(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], first, second, q[0], q[1], q[2], q[3],
              text.c_str());
    return true;
  }
  case Kind::SetToneMap:
  {
    const float a = r.real(), b = r.real(), c = r.real();
    const bool d = r.flag();
    const float e = r.real();
    if (!r.ok())
      return false;
    setToneMapper(a, b, c, d, e);
    return true;
  }
  case Kind::SetSunByPos:
  {
    const int north = r.int32();
    const float azimuth = r.real(), elevation = r.real();
    if (!r.ok())
      return false;
    setSunByPos(north, azimuth, elevation);
    return true;
  }
  case Kind::SetSunByTime:
  {
    const float latitude = r.real(), longitude = r.real(), north = r.real();
    const int time = r.int32();
    if (!r.ok())
      return false;
    setSunByTime(latitude, longitude, north, time);
    return true;
  }
  default:
    break;
  }
  return true;
}

// The entities of the scene: their meshes, groups and placements.
bool RenderLinkReceiver::dispatchEntities(Kind kind, M::Reader& r)
{
  switch (kind)
  {
  case Kind::RemoveEntity:
  {
    const std::string id = r.text(), parent = r.text();
    const bool first = r.flag(), second = r.flag();
    if (!r.ok())
      return false;
    removeEntity(id.c_str(), parent.c_str(), first, second);
    return true;
  }
  case Kind::RemoveMeshes:
  {
    const std::string id = r.text();
    if (!r.ok())
      return false;
    removeEntityMeshes(id.c_str());
    return true;
  }
  case Kind::AddMesh:
    return addMeshFrom(r);
  case Kind::AddGroup:
  {
    const std::string id = r.text(), parent = r.text(), third = r.text();
    float transform[16];
    // The result is not tested here; the array is uninitialised until read, and the ok() test
    // below keeps it from being passed on after a failure.
    r.transform(transform);
    const std::string key = r.text();
    if (!r.ok())
      return false;
    addGroup(id.c_str(), parent.c_str(), third.c_str(), transform, key.c_str());
    return true;
  }
  case Kind::AddInstance:
  {
    const std::string id = r.text(), parent = r.text(), component = r.text(), asset = r.text();
    float transform[16];
    r.transform(transform);
    const std::string key = r.text();
    if (!r.ok())
      return false;
    addInstance(id.c_str(), parent.c_str(), component.c_str(), asset.c_str(), transform, key.c_str());
    return true;
  }
  case Kind::SpawnInstances:
  {
    // The key comes before the count and the transforms in the payload, though spawnInstances
    // takes it last.
    const std::string id = r.text(), parent = r.text(), component = r.text(), asset = r.text(), key = r.text();
    const int count = r.int32();
    const std::vector<float> transforms = r.floats();
    if (!r.ok())
      return false;
    // Three placements need exactly 48 floats. The sign is tested first because a negative count
    // converted to size_t would become a huge number. The fields themselves were read well, so
    // r.fail supplies the reason that dropMalformed reports.
    if (count < 0 || transforms.size() != 16 * size_t(count))
    {
      r.fail(std::to_string(transforms.size()) + " floats for " + std::to_string(count) + " placements");
      return false;
    }
    spawnInstances(id.c_str(), parent.c_str(), component.c_str(), asset.c_str(), count,
                   transforms.empty() ? nullptr : transforms.data(), key.c_str());
    return true;
  }
  case Kind::ConnectEntity:
  {
    const std::string child = r.text(), parent = r.text();
    if (!r.ok())
      return false;
    assureEntityConnected(child.c_str(), parent.c_str());
    return true;
  }
  default:
    break;
  }
  return true;
}

// The components, materials and lights the entities use.
bool RenderLinkReceiver::dispatchDefinitions(Kind kind, M::Reader& r)
{
  switch (kind)
  {
  case Kind::AddComponent:
  {
    const std::string id = r.text(), second = r.text();
    const bool flag = r.flag();
    const std::string fourth = r.text();
    if (!r.ok())
      return false;
    addComponentDef(id.c_str(), second.c_str(), flag, fourth.c_str());
    return true;
  }
  case Kind::AddMaterial:
  {
    const std::string id = r.text(), second = r.text(), third = r.text();
    const int colour = r.int32();
    const float opacity = r.real();
    const std::string sixth = r.text(), seventh = r.text();
    if (!r.ok())
      return false;
    addMaterial(id.c_str(), second.c_str(), third.c_str(), colour, opacity, sixth.c_str(), seventh.c_str());
    return true;
  }
  case Kind::AddLight:
  {
    const std::string id = r.text(), parent = r.text();
    const float a = r.real();
    const int b = r.int32();
    const LightType type = LightType(r.int32());
    const float c = r.real(), d = r.real(), e = r.real(), f = r.real();
    const bool g = r.flag();
    const float h = r.real();
    // The payload order differs from the parameter order: this flag precedes the text and the
    // transform but is the last argument of addLight.
    const bool k = r.flag();
    const std::wstring text = M::toWide(r.wideText());
    float transform[16];
    r.transform(transform);
    if (!r.ok())
      return false;
    addLight(id.c_str(), parent.c_str(), a, b, type, c, d, e, f, g, h, text.c_str(), transform, k);
    return true;
  }
  case Kind::MaterialMaps:
  {
    const std::string material = r.text();
    std::u16string paths[7];
    // All seven paths are read before the first one is reported, so a truncated message reports
    // none.
    for (std::u16string& path : paths)
      path = r.wideText();
    if (!r.ok())
      return false;
    // The position of a path selects its kind number in kMapKinds. An empty path means no map for
    // that position and is skipped, so one message leads to between zero and seven calls.
    for (int i = 0; i < 7; ++i)
      if (!paths[i].empty())
        onMaterialMapReady(material.c_str(), M::toWide(paths[i]).c_str(), M::kMapKinds[i]);
    return true;
  }
  default:
    break;
  }
  return true;
}

// The files and packages added to the scene.
bool RenderLinkReceiver::dispatchFiles(Kind kind, M::Reader& r)
{
  switch (kind)
  {
  case Kind::AddFile:
  {
    // The id is first in the payload but the last argument of addFile.
    const std::string id = r.text();
    const std::wstring path = M::toWide(r.wideText());
    const bool first = r.flag(), second = r.flag();
    if (!r.ok())
      return false;
    addFile(path.c_str(), first, second, id.c_str());
    return true;
  }
  case Kind::MountPak:
  {
    const std::wstring path = M::toWide(r.wideText());
    if (!r.ok())
      return false;
    mountExternalPak(path.c_str());
    return true;
  }
  case Kind::SetFileTransform:
  {
    const std::string id = r.text();
    float transform[16];
    r.transform(transform);
    if (!r.ok())
      return false;
    setFileTransform(id.c_str(), transform);
    return true;
  }
  case Kind::SetFileVisible:
  {
    const std::string id = r.text();
    const bool visible = r.flag();
    if (!r.ok())
      return false;
    setFileVisible(id.c_str(), visible);
    return true;
  }
  default:
    break;
  }
  return true;
}

// A mesh with its corner arrays and faces, refused when they disagree.
bool RenderLinkReceiver::addMeshFrom(M::Reader& r)
{
  const std::string id = r.text(), parent = r.text(), third = r.text();
  const std::vector<float> positions = r.floats(), normals = r.floats(), uv0 = r.floats(), uv1 = r.floats();
  int64_t flagCount = 0;
  const std::unique_ptr<bool[]> flags = r.bools(flagCount);
  const std::vector<int32_t> faces = r.ints();
  const int faceCount = r.int32();
  const std::string material = r.text(), second = r.text();
  if (!r.ok())
    return false;
  // The division rounds down and the comparison with 3 * v catches a remainder: 10 floats give v =
  // 3, and 9 differs from 10. Each corner needs three normal components, two coordinates in both
  // uv sets and one flag, so no array may be left out unless the mesh has no corners at all.
  const size_t v = positions.size() / 3;
  if (positions.size() != 3 * v || normals.size() != 3 * v || uv0.size() != 2 * v || uv1.size() != 2 * v ||
      size_t(flagCount) != v)
  {
    r.fail("the corner arrays disagree with " + std::to_string(v) + " corners");
    return false;
  }
  if (faceCount < 0 || size_t(faceCount) != faces.size())
  {
    r.fail("the face count " + std::to_string(faceCount) + " disagrees with its array");
    return false;
  }
  // Each entry of faces is the number of corners that face takes. With 7 corners, {4, 3} passes
  // and {4, 4} is refused at 8; a sum below the corner count is accepted. The 64-bit sum cannot
  // overflow, as the loop stops once it exceeds v, and refusing negative entries keeps one face
  // from hiding the excess of another.
  int64_t corners = 0;
  for (const int32_t face : faces)
  {
    corners += face;
    if (face < 0 || corners > int64_t(v))
    {
      r.fail("the faces take more than the " + std::to_string(v) + " corners");
      return false;
    }
  }
  // Empty arrays are handed over as null pointers. The cast of v to int loses nothing, since the
  // payload length is itself an int and each corner takes 12 bytes of positions.
  addMesh(id.c_str(), parent.c_str(), third.c_str(), positions.empty() ? nullptr : positions.data(),
          normals.empty() ? nullptr : normals.data(), uv0.empty() ? nullptr : uv0.data(),
          uv1.empty() ? nullptr : uv1.data(), flags.get(), faces.empty() ? nullptr : faces.data(), faceCount,
          int(v), material.c_str(), second.c_str());
  return true;
}

// ---------------------------------------------------------------------------
// Transactions

void RenderLinkReceiver::onBeginTransaction(const char* name)
{
  if (!running)
    return;
  const std::string next = name ? name : "";
  // Nesting is only logged; the inner transaction is counted like any other and needs its own end
  // message.
  if (m_transactionDepth != 0)
    qDebug().noquote() << QString::fromStdString("*** Nested Transaction " + next +
                                                 " is going to start as sub-process of transaction " +
                                                 m_transactionName + "...");
  m_transactionName = next;
  ++m_transactionDepth;
}

void RenderLinkReceiver::onEndTransaction(bool)
{
  if (!running)
    return;
  // An end without a begin leaves the depth at 0. A negative depth would make the next begin look
  // nested.
  if (m_transactionDepth <= 0)
  {
    qDebug() << "onEndTransaction received but no transaction is active!";
    return;
  }
  m_transactionName.clear();
  --m_transactionDepth;
}

// ---------------------------------------------------------------------------
// Outgoing

void RenderLinkReceiver::notifyRenderStarted()
{
  // The gate opens before the application is told, so whatever it sends in answer to this message
  // is no longer held back.
  acceptMessages();
  sendMessage(M::kInit, "", 0);
}

void RenderLinkReceiver::notifyRenderExit()
{
  // The same name serves both directions: received it is a request to exit, sent it reports that
  // the viewer is exiting.
  sendMessage(M::kExit, "", 0);
}

void RenderLinkReceiver::notifyRenderSessionSaved()
{
  sendMessage(M::kSaved, "", 0);
}

void RenderLinkReceiver::generateMaterialMaps(const char* material, int first, int second, int third, int fourth,
                                              float value, MaterialQualityType quality, MaterialImageFormat format,
                                              bool firstFlag, bool secondFlag)
{
  if (!running)
    return;
  // The builder runs this lambda twice, first to measure and then to write, so it must produce the
  // same fields both times and have no side effects.
  const std::vector<char> payload = M::Writer::build([&](M::Writer& w) {
    for (int setting : {first, second, third, fourth})
      w.int32(setting);
    w.real(value);
    w.int32(int32_t(quality));
    w.int32(int32_t(format));
    w.text(material);
    w.flag(firstFlag);
    w.flag(secondFlag);
  });
  sendMessage(M::kGenerateMaps, payload.data(), int(payload.size()));
}

void RenderLinkReceiver::sendFrame(const QImage& image)
{
  if (image.isNull())
    return;
  // Four bytes per pixel is what the frame layout requires. A 1920 x 1080 picture has a stride of
  // 7680 and gives 12 + 7680 * 1080 = 8294412 bytes.
  const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  const std::vector<char> payload =
      M::framePayload(rgba.width(), rgba.height(), rgba.bytesPerLine(), rgba.constBits());
  sendMessage(M::kFrame, payload.data(), int(payload.size()));
}

void RenderLinkReceiver::notifyHandleRetrieved(const char* requestId, void* handle)
{
  const std::vector<char> payload = M::Writer::build([&](M::Writer& w) {
    w.text(requestId);
    // The pointer is widened to 8 bytes, so the field has the same size whether the process is
    // 32-bit or 64-bit.
    w.handle(uint64_t(reinterpret_cast<uintptr_t>(handle)));
  });
  sendMessage(M::kHandle, payload.data(), int(payload.size()));
}

void RenderLinkReceiver::notifyLoadCompled(const char* requestId, bool success)
{
  const std::vector<char> payload = M::Writer::build([&](M::Writer& w) {
    w.text(requestId);
    w.flag(success);
  });
  sendMessage(M::kModelLoaded, payload.data(), int(payload.size()));
}

void RenderLinkReceiver::notifyLoadProgress(const char* requestId, int progress)
{
  const std::vector<char> payload = M::Writer::build([&](M::Writer& w) {
    w.text(requestId);
    w.int32(progress);
  });
  sendMessage(M::kLoadProgress, payload.data(), int(payload.size()));
}

void RenderLinkReceiver::notifyExternalAsset(const char* name)
{
  const std::vector<char> payload = M::Writer::build([&](M::Writer& w) { w.text(name); });
  sendMessage(M::kEnumAsset, payload.data(), int(payload.size()));
}

void RenderLinkReceiver::notifyMountPak(const wchar_t* path, bool success)
{
  // Converted outside the lambda so that the two passes of the builder share one result.
  const std::u16string wide = M::toUtf16(path);
  const std::vector<char> payload = M::Writer::build([&](M::Writer& w) {
    w.wideText(wide);
    w.flag(success);
  });
  sendMessage(M::kPakMounted, payload.data(), int(payload.size()));
}

unsigned long RenderLinkReceiver::getParentProcessId()
{
  return m_starter.processId(m_senderData.creator());
}

/*
 * Turns render link messages into bytes and back, and maps message names to the kinds the viewer
 * acts on. Writer puts a 64-bit count before each text and array and then the contents; without a
 * target buffer it only adds up the size, so the same calls can measure a payload or fill one.
 * Reader must be called in the order of writing, checks a count against the bytes left before it
 * allocates, and keeps its first failure. Frames differ: three 32-bit sizes are followed by bare
 * rows, whose length readFrame derives from the message length.
 */
#include "RenderLinkMessages.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// These texts are what goes over the channel. The table in viewerKinds() repeats them as literals,
// so a changed name has to be changed there too.
const char* const RenderLinkMessages::kAddMesh = "addMesh";
const char* const RenderLinkMessages::kAddGroup = "addGroup";
const char* const RenderLinkMessages::kAddInstance = "addInstance";
const char* const RenderLinkMessages::kAddComponent = "addComp";
const char* const RenderLinkMessages::kAddMaterial = "addMaterial";
const char* const RenderLinkMessages::kAddLight = "addLight";
const char* const RenderLinkMessages::kSpawnInstances = "spawnInst";
const char* const RenderLinkMessages::kRemoveEntity = "remEntity";
const char* const RenderLinkMessages::kRemoveMeshes = "remMeshes";
const char* const RenderLinkMessages::kClearSession = "clearSess";
const char* const RenderLinkMessages::kSetCamera = "setCamera";
const char* const RenderLinkMessages::kSetSunByPos = "setSunByPos";
const char* const RenderLinkMessages::kSetSunByTime = "setSunByTime";
const char* const RenderLinkMessages::kSetToneMap = "setToneMap";
const char* const RenderLinkMessages::kSetNavigationType = "setNavigationType";
const char* const RenderLinkMessages::kSetPause = "SETPAUSE";
const char* const RenderLinkMessages::kEnableVR = "enableVR";
const char* const RenderLinkMessages::kSetNavigationSpeed = "setNavSpd";
const char* const RenderLinkMessages::kTakePicture = "takePicture";
const char* const RenderLinkMessages::kInputEvent = "InputEvent";
const char* const RenderLinkMessages::kGetHandle = "getHandle";
const char* const RenderLinkMessages::kAddFile = "addFile";
const char* const RenderLinkMessages::kMountPak = "mountPak";
const char* const RenderLinkMessages::kListAssets = "listAssets";
// The spelling is part of the protocol: the table matches exactly this text, so altering it here
// alone would make the message Unknown.
const char* const RenderLinkMessages::kSetFileTransform = "setFileTranform";
const char* const RenderLinkMessages::kSetFileVisible = "setFileVisible";
const char* const RenderLinkMessages::kExecCommand = "execCmd";
const char* const RenderLinkMessages::kConnectEntity = "ent_conn";
const char* const RenderLinkMessages::kExit = "EXIT";
const char* const RenderLinkMessages::kSave = "SAVE";
const char* const RenderLinkMessages::kBeginTransaction = "BEGINTRAN";
const char* const RenderLinkMessages::kEndTransaction = "ENDTRAN";
const char* const RenderLinkMessages::kMaterialMaps = "MATMAPS";
const char* const RenderLinkMessages::kInit = "INIT";
const char* const RenderLinkMessages::kSaved = "SAVED";
const char* const RenderLinkMessages::kGenerateMaps = "MAPSGEN";
const char* const RenderLinkMessages::kModelLoaded = "MODEL_LOAD";
const char* const RenderLinkMessages::kLoadProgress = "LOAD_PRG";
const char* const RenderLinkMessages::kHandle = "GET_HANDLE";
const char* const RenderLinkMessages::kFrame = "FRAME";
const char* const RenderLinkMessages::kEnumAsset = "ENUM_ASSET";
const char* const RenderLinkMessages::kPakMounted = "PAK_MOUNT";

// Diffuse, alpha, emission, normal, specular, glossy, ambient occlusion.
const int RenderLinkMessages::kMapKinds[7] = {1, 0, 2, 6, 3, 4, 5};

namespace
{
using Kind = RenderLinkMessages::ViewerKind;

// Several names may lead to one kind, as remEntity and removeEntity do. The entries setNavigatio,
// setFileTranf and setFileVisib are the first 12 characters of longer names, so these messages are
// still recognised when their name arrives cut to that length.
const std::unordered_map<std::string, Kind>& viewerKinds()
{
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static const std::unordered_map<std::string, Kind> kinds = {
    {"EXIT", Kind::Exit},
    {"SAVE", Kind::Save},
    {"setCamera", Kind::SetCamera},
    {"setToneMap", Kind::SetToneMap},
    {"setSunByPos", Kind::SetSunByPos},
    {"setSunByTime", Kind::SetSunByTime},
    {"remEntity", Kind::RemoveEntity},
    {"removeEntity", Kind::RemoveEntity},
    {"remMeshes", Kind::RemoveMeshes},
    {"removeMeshes", Kind::RemoveMeshes},
    {"addMesh", Kind::AddMesh},
    {"addGroup", Kind::AddGroup},
    {"addInstance", Kind::AddInstance},
    {"addComp", Kind::AddComponent},
    {"addComponentDef", Kind::AddComponent},
    {"addMaterial", Kind::AddMaterial},
    {"clearSess", Kind::ClearSession},
    {"clearSession", Kind::ClearSession},
    {"MATMAPS", Kind::MaterialMaps},
    {"enableVR", Kind::EnableVR},
    {"setNavigationType", Kind::SetNavigationType},
    {"setNavigatio", Kind::SetNavigationType},
    {"takePicture", Kind::TakePicture},
    {"InputEvent", Kind::InputEvent},
    {"getHandle", Kind::GetHandle},
    {"SETPAUSE", Kind::SetPause},
    {"setNavSpd", Kind::SetNavigationSpeed},
    {"addFile", Kind::AddFile},
    {"mountPak", Kind::MountPak},
    {"listAssets", Kind::ListAssets},
    {"setFileTranform", Kind::SetFileTransform},
    {"setFileTranf", Kind::SetFileTransform},
    {"setFileVisible", Kind::SetFileVisible},
    {"setFileVisib", Kind::SetFileVisible},
    {"addLight", Kind::AddLight},
    {"execCmd", Kind::ExecCommand},
    {"ent_conn", Kind::ConnectEntity},
    {"spawnInst", Kind::SpawnInstances},
  };
  return kinds;
}
} // namespace

// The match is exact and case-sensitive. Names without a table entry, INIT for example, give
// Unknown.
RenderLinkMessages::ViewerKind RenderLinkMessages::viewerKind(const std::string& name)
{
  const auto found = viewerKinds().find(name);
  return found == viewerKinds().end() ? ViewerKind::Unknown : found->second;
}

// Lists the aliases and shortened forms as well as the full names.
std::vector<std::string> RenderLinkMessages::viewerNames()
{
  std::vector<std::string> names;
  for (const auto& entry : viewerKinds())
    names.push_back(entry.first);
  // The hash map has no defined order; sorting makes the result the same on every run.
  std::sort(names.begin(), names.end());
  return names;
}

// A name that fills all kNameSize characters may have no terminator, so the search for its end
// stops there. Null gives an empty name.
std::string RenderLinkMessages::delivered(const char* name)
{
  return name ? std::string(name, strnlen(name, kNameSize)) : std::string();
}

// wchar_t is four bytes on Linux and two on Windows, while the payload has two-byte units. Going
// through QString turns a character above U+FFFF into a surrogate pair where needed.
std::u16string RenderLinkMessages::toUtf16(const wchar_t* text)
{
  return text ? QString::fromWCharArray(text).toStdU16String() : std::u16string();
}

std::wstring RenderLinkMessages::toWide(const std::u16string& text)
{
  return QString::fromStdU16String(text).toStdWString();
}

// ---------------------------------------------------------------------------
// Writer

void RenderLinkMessages::Writer::text(const char* value)
{
  // Null is written like an empty text, as a count of 0, so the receiver cannot tell them apart.
  bytes(value, value ? int64_t(std::strlen(value)) : 0, 1);
}

void RenderLinkMessages::Writer::wideText(const std::u16string& value)
{
  // The count is of bytes, two per unit.
  put(int64_t(2 * value.size()));
  // The count is already written, so the units go out bare; bytes() would put a second count in
  // front of them. A text of two units gives a count of 4 and then four bytes.
  raw(value.data(), int64_t(2 * value.size()));
}

// The count is of elements, not bytes: three floats give a count of 3 and 12 bytes. Null data or a
// negative count is written as an empty array, which keeps the payload readable.
void RenderLinkMessages::Writer::bytes(const void* data, int64_t count, size_t elementSize)
{
  if (!data || count < 0)
    count = 0;
  put(int64_t(count));
  const size_t length = size_t(count) * elementSize;
  if (m_cursor && length)
  {
    std::memcpy(m_cursor, data, length);
    m_cursor += length;
  }
  // Grows even without a cursor, which is how a payload is measured before there is a buffer.
  m_size += length;
}

void RenderLinkMessages::Writer::bools(const bool* values, int64_t count)
{
  if (!values || count < 0)
    count = 0;
  put(int64_t(count));
  for (int64_t i = 0; i < count; ++i)
    put(uint8_t(values[i] ? 1 : 0));
}

void RenderLinkMessages::Writer::transform(const float* values)
{
  // Reader::transform() refuses anything but 16 floats, so a missing transform is sent as the
  // identity and not as an empty array.
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  floats(values ? values : identity, 16);
}

void RenderLinkMessages::Writer::raw(const void* data, int64_t length)
{
  if (!data || length <= 0)
    return;
  if (m_cursor)
  {
    std::memcpy(m_cursor, data, size_t(length));
    m_cursor += length;
  }
  m_size += size_t(length);
}

// ---------------------------------------------------------------------------
// Reader

RenderLinkMessages::Reader::Reader(const char* data, int length)
  : m_cursor(data)
  , m_end(data && length > 0 ? data + length : data)
{
  if (!data)
    fail("no payload");
}

// Only the first reason is kept, since later failures merely follow from it. The null cursor marks
// the reader as spent.
void RenderLinkMessages::Reader::fail(const std::string& reason)
{
  if (m_ok)
    m_error = reason;
  m_ok = false;
  m_cursor = nullptr;
}

// Looks at the count of the next item. For a positive count the cursor goes back to the count's
// start, because popString() and popStringW() read it again and the other callers skip its eight
// bytes. For zero or less the cursor stays behind the count and the item is finished. A failure
// gives -1.
int64_t RenderLinkMessages::Reader::count(size_t elementSize)
{
  const char* start = m_cursor;
  const int64_t n = value<int64_t>();
  if (!m_ok)
    return -1;
  if (n <= 0)
    return 0;
  // Dividing the bytes left avoids the overflow that multiplying a huge count could cause. With 20
  // bytes left and four-byte elements, 5 passes and 6 is refused.
  if (uint64_t(n) > uint64_t(m_end - m_cursor) / elementSize)
  {
    m_cursor = start;
    fail("a count of " + std::to_string(n) + " reaches past the payload");
    return -1;
  }
  m_cursor = start;
  return n;
}

std::string RenderLinkMessages::Reader::text()
{
  m_lastTextCut = false;
  const int64_t n = count(1);
  if (n <= 0)
    return std::string();
  std::string result = popString(m_cursor, m_end);
  if (!m_cursor)
    fail("a text reaches past the payload");
  // Tells the caller that the text came out with a length other than its count.
  m_lastTextCut = int64_t(result.size()) != n;
  return result;
}

std::u16string RenderLinkMessages::Reader::wideText()
{
  const int64_t n = count(1);
  if (n <= 0)
    return std::u16string();
  // The count is of bytes and a unit takes two, so an odd count cannot be a whole text.
  if (n % 2)
  {
    fail("a wide text of an odd byte count");
    return std::u16string();
  }
  std::u16string result = popStringW(m_cursor, m_end);
  if (!m_cursor)
    fail("a wide text reaches past the payload");
  return result;
}

// The body is visible in this file only, so another element type needs a wrapper here like
// floats() and ints().
template <typename T> std::vector<T> RenderLinkMessages::Reader::array()
{
  const int64_t n = count(sizeof(T));
  std::vector<T> result;
  if (n <= 0)
    return result;
  m_cursor += 8;
  result.resize(size_t(n));
  // Copied, not cast in place: after a text of odd length the cursor need not be aligned for T.
  std::memcpy(result.data(), m_cursor, size_t(n) * sizeof(T));
  m_cursor += size_t(n) * sizeof(T);
  return result;
}

std::vector<float> RenderLinkMessages::Reader::floats()
{
  return array<float>();
}

std::vector<int32_t> RenderLinkMessages::Reader::ints()
{
  return array<int32_t>();
}

// Both an empty array and a failure give null with n set to 0; ok() tells them apart.
std::unique_ptr<bool[]> RenderLinkMessages::Reader::bools(int64_t& n)
{
  n = count(1);
  if (n <= 0)
  {
    n = 0;
    return nullptr;
  }
  m_cursor += 8;
  std::unique_ptr<bool[]> result(new bool[size_t(n)]);
  // Converted one by one because a payload byte may hold values other than 0 and 1, which a bool
  // must not.
  for (int64_t i = 0; i < n; ++i)
    result[size_t(i)] = m_cursor[i] != 0;
  m_cursor += n;
  return result;
}

// Leaves values untouched unless exactly 16 floats were read.
bool RenderLinkMessages::Reader::transform(float values[16])
{
  const std::vector<float> read = floats();
  if (!m_ok)
    return false;
  if (read.size() != 16)
  {
    fail("a transform of " + std::to_string(read.size()) + " floats");
    return false;
  }
  std::memcpy(values, read.data(), sizeof(float) * 16);
  return true;
}

std::string RenderLinkMessages::Reader::rest()
{
  if (!m_ok)
    return std::string();
  std::string result(m_cursor, size_t(m_end - m_cursor));
  m_cursor = m_end;
  return result;
}

std::vector<char> RenderLinkMessages::framePayload(int width, int height, int stride, const unsigned char* rows)
{
  return Writer::build([&](Writer& w) {
    w.int32(width);
    w.int32(height);
    w.int32(stride);
    // The product is formed in 64 bits: a stride of 131072 over 16384 rows is 2^31 bytes, one more
    // than an int holds.
    w.raw(rows, int64_t(stride) * height);
  });
}

QImage RenderLinkMessages::readFrame(const char* data, int length, std::string* error)
{
  Reader r(data, length);
  const int32_t width = r.int32();
  const int32_t height = r.int32();
  const int32_t stride = r.int32();
  auto refuse = [&](const char* reason) {
    if (error)
      *error = reason;
    return QImage();
  };
  // One check covers all three reads, as a failure persists. Past it data is not null and length
  // is at least 12, which the arithmetic below relies on.
  if (!r.ok())
    return refuse("the payload ends inside the frame's sizes");
  if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide)
    return refuse("a frame side outside 1..16384");
  if (int64_t(stride) < int64_t(width) * 4 || stride > kMaxFrameSide * 8)
    return refuse("a row stride shorter than its pixels");
  const int64_t rowsLength = int64_t(length) - 12;
  // Must match exactly, so the row copies stay inside the payload. For 2 by 2 pixels with a stride
  // of 12, the rows take 24 bytes and the payload 36.
  if (rowsLength != int64_t(stride) * height)
    return refuse("the rows do not fill the payload");
  QImage image(width, height, QImage::Format_RGBA8888);
  if (image.isNull())
    return refuse("no memory for the frame");
  const char* rows = data + 12;
  // Row by row, since the sender's stride may include padding and the image has its own. In the
  // example above, 8 of each 12 bytes are copied.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), rows + int64_t(y) * stride, size_t(width) * 4);
  return image;
}

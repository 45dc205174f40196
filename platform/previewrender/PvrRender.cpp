/*
 * Carries out the pvr calls on top of one process-wide table that maps opaque handles to shared
 * objects tagged with a kind. A call takes the lock, turns its handles into typed objects, checks
 * its arguments and only then changes an object or registers a new one; failures come back as
 * status codes. Objects hold each other by shared pointer, so the table and the links own them
 * together. A picture needs a context with an active plug-in, a scene with a camera, and a colour
 * frame buffer; render passes then add to that buffer, and resolving or saving turns the sums into
 * displayable values.
 */
#include "PvrObjects.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

using namespace pvr;

namespace
{
// Every call takes the one lock: the server renders one job at a time.
std::recursive_mutex& apiLock()
{
  // A function-local static is built on first use, so the lock is ready even for a call made
  // during static initialisation. Being recursive, it lets a thread that already holds it enter
  // another pvr call.
  static std::recursive_mutex lock;
  return lock;
}

// Handles are numbers that are never used again, so a deleted handle stays invalid.
struct Registry
{
  // The table holds one shared reference per object. Links between objects hold further ones, so
  // erasing an entry ends the lookup but not necessarily the object.
  std::unordered_map<pvr_object, std::shared_ptr<Object>> objects;
  uintptr_t next = 0x1000;

  pvr_object add(std::shared_ptr<Object> object)
  {
    // The counter moves before it is used, so the first handle is 0x1010 and the next 0x1020.
    // Starting above zero keeps null free to mean no object.
    next += 0x10;
    auto handle = reinterpret_cast<pvr_object>(next);
    objects.emplace(handle, std::move(object));
    return handle;
  }
  // Answers null alike for a null handle, an unknown one and one of another kind, which callers
  // report as an invalid object.
  template <typename T> std::shared_ptr<T> find(pvr_object handle, Kind kind) const
  {
    if (!handle)
      return nullptr;
    auto it = objects.find(handle);
    if (it == objects.end() || it->second->kind != kind)
      return nullptr;
    // The cast is unchecked at run time and relies on the kind compared above, so every caller
    // must pass the Kind that belongs to T.
    return std::static_pointer_cast<T>(it->second);
  }
};

Registry& registry()
{
  // The table itself does no locking: take PVR_LOCK before touching it.
  static Registry r;
  return r;
}

// Declares a guard that lives until the end of the enclosing scope, so it belongs before the first
// lookup and can stand only once in a scope.
#define PVR_LOCK std::lock_guard<std::recursive_mutex> guard(apiLock())

// The returned shared pointer keeps the object alive for the length of the call.
template <typename T> std::shared_ptr<T> get(pvr_object handle, Kind kind)
{
  return registry().find<T>(handle, kind);
}

template <typename T> pvr_status create(pvr_object* out, std::shared_ptr<T> object)
{
  // With no place to put the handle nothing is registered, and the object is released as the
  // parameter goes away. Otherwise an entry would remain that nobody could delete.
  if (!out)
    return PVR_ERROR_INVALID_PARAMETER;
  *out = registry().add(std::move(object));
  return PVR_SUCCESS;
}

// An object the context makes with no arguments.
template <typename T> pvr_status createInContext(pvr_context context, pvr_object* out)
{
  // The context is only checked for validity. The new object gets no reference to it and must be
  // linked by a separate call.
  if (!get<Context>(context, Kind::Context))
    return PVR_ERROR_INVALID_OBJECT;
  return create(out, std::make_shared<T>());
}

// Points an owner at another object, or at none for a null handle.
template <typename O, typename T>
pvr_status setLink(pvr_object owner, Kind ownerKind, std::shared_ptr<T> O::*link, pvr_object target, Kind targetKind)
{
  auto o = get<O>(owner, ownerKind);
  auto t = get<T>(target, targetKind);
  // A null target passes with t empty and clears the link. A non-null handle that finds nothing is
  // an error, so a deleted handle cannot quietly unlink something.
  if (!o || (target && !t))
    return PVR_ERROR_INVALID_OBJECT;
  (*o).*link = t;
  return PVR_SUCCESS;
}

// A value through the caller's pointer.
template <typename V, typename T> pvr_status answerInto(V* out, const T& value)
{
  if (!out)
    return PVR_ERROR_INVALID_PARAMETER;
  *out = value;
  return PVR_SUCCESS;
}

// Answers one value of an object through the caller's pointer.
template <typename T, typename V, typename F> pvr_status answer(pvr_object handle, Kind kind, V* out, F value)
{
  auto object = get<T>(handle, kind);
  // The handle is judged before the out pointer, so a bad handle together with a null pointer
  // reports an invalid object.
  if (!object)
    return PVR_ERROR_INVALID_OBJECT;
  return answerInto(out, value(*object));
}

// Bytes into the caller's buffer: the size needed always, the bytes when there is room.
pvr_status copyOut(const void* bytes, size_t count, size_t size, void* data, size_t* sizeRet)
{
  // The size is stored before the room is checked, so a caller can ask with a null buffer,
  // allocate, and call again; a call that fails for lack of room still reports the size.
  if (sizeRet)
    *sizeRet = count;
  if (data)
  {
    // A short buffer receives nothing rather than a cut-off part.
    if (size < count)
      return PVR_ERROR_INVALID_PARAMETER;
    std::memcpy(data, bytes, count);
  }
  return PVR_SUCCESS;
}

// Uses a known parameter of a context.
template <typename V, typename F>
pvr_status onParameter(pvr_context context, std::map<unsigned, V> Context::*params, unsigned key, F use)
{
  auto c = get<Context>(context, Kind::Context);
  if (!c)
    return PVR_ERROR_INVALID_OBJECT;
  // Uses find rather than the subscript operator, which would insert an unknown key. The keys a
  // context accepts are therefore those its constructor put in the map.
  auto it = ((*c).*params).find(key);
  // The callback gets the stored element itself, so a setter that takes a reference writes in
  // place.
  return it == ((*c).*params).end() ? PVR_ERROR_INVALID_PARAMETER : use(it->second);
}

// A matrix taken only when all of it is finite.
bool readMatrix(bool transpose, const float* m, Matrix& out)
{
  if (!m)
    return false;
  // Reads into a local so that a refused matrix leaves the caller's former one whole. With
  // transpose, row 0 column 3 comes from m[12] instead of m[3], so a translation stored in the
  // last four floats ends up in the last column.
  Matrix read;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      read[size_t(r * 4 + c)] = transpose ? m[c * 4 + r] : m[r * 4 + c];
  for (float v : read)
    if (!std::isfinite(v))
      return false;
  out = read;
  return true;
}

// The unsigned keys a context is created with. A key missing from this list is refused by both the
// setter and the getter.
const std::vector<unsigned>& knownUnsignedParameters()
{
  static const std::vector<unsigned> keys = {PVR_CONTEXT_RENDER_MODE_FLAGS,     PVR_CONTEXT_MAX_RECURSION,
                                             PVR_CONTEXT_MAX_DEPTH_DIFFUSE,     PVR_CONTEXT_MAX_DEPTH_GLOSSY,
                                             PVR_CONTEXT_MAX_DEPTH_REFRACTION,  PVR_CONTEXT_MAX_DEPTH_GLOSSY_REFRACTION,
                                             PVR_CONTEXT_RANDOM_SEED};
  return keys;
}

// Decides by node type which keys may be set or queried. The uber keys are tested as one numeric
// range, 0x910 to 0x92F; a type outside the four cases accepts nothing.
bool acceptsInput(unsigned type, unsigned key)
{
  switch (type)
  {
  case PVR_NODE_UBER:
    return key >= PVR_UBER_DIFFUSE_COLOR && key <= PVR_UBER_COATING_WEIGHT;
  case PVR_NODE_IMAGE_TEXTURE:
    return key == PVR_INPUT_UV || key == PVR_INPUT_DATA;
  case PVR_NODE_INPUT_LOOKUP:
    return key == PVR_INPUT_VALUE;
  case PVR_NODE_ARITHMETIC:
    return key == PVR_INPUT_COLOR0 || key == PVR_INPUT_COLOR1 || key == PVR_INPUT_OP;
  }
  return false;
}

// Which inputs hold what kind of value.
bool isUnsignedInput(unsigned type, unsigned key)
{
  // For the other types the key alone decides, which works because setInput has already run
  // acceptsInput: the operator key gets this far only on an arithmetic node and the value key only
  // on a lookup node.
  if (type == PVR_NODE_UBER)
    return key == PVR_UBER_REFLECTION_MODE || key == PVR_UBER_COATING_MODE || key == PVR_UBER_REFRACTION_THIN;
  return key == PVR_INPUT_OP || key == PVR_INPUT_VALUE;
}
bool isImageInput(unsigned type, unsigned key) { return type == PVR_NODE_IMAGE_TEXTURE && key == PVR_INPUT_DATA; }

// Sets an input of a node that takes it: fill checks the value and fills the
// input, which is kept only when it answers success.
template <typename F> pvr_status setInput(pvr_material_node handle, unsigned key, pvr_input_kind kind, F fill)
{
  // Control runs from handle to key to fill, so the callbacks can count on a live node and a key
  // its type accepts.
  auto node = get<Node>(handle, Kind::Node);
  if (!node)
    return PVR_ERROR_INVALID_OBJECT;
  if (!acceptsInput(node->type, key))
    return PVR_ERROR_INVALID_PARAMETER;
  // Fill works on a fresh input, so a refused value leaves the earlier one in place, and a stored
  // one carries nothing over from the input it replaces.
  Input input;
  input.kind = kind;
  const pvr_status status = fill(*node, input);
  // Replaces the whole entry: setting a float over a node link also drops the reference to that
  // node.
  if (status == PVR_SUCCESS)
    node->inputs[key] = input;
  return status;
}

// Whether a node is reachable from another through its node inputs.
bool reaches(const Node& from, const Node* target, int depth)
{
  // Covers a node offered to itself, which is found at depth 0.
  if (&from == target)
    return true;
  if (depth > 64)
    return true; // deeper than any graph the server makes: refused as a loop
  // Inputs of other kinds end the walk. The cast to Node holds because the node kind is stored
  // only together with an object looked up as a Node.
  for (const auto& input : from.inputs)
    if (input.second.kind == PVR_INPUT_KIND_NODE &&
        reaches(static_cast<const Node&>(*input.second.object), target, depth + 1))
      return true;
  return false;
}

// Takes the part after the last dot in lower case, so "shot.final.PNG" gives "png".
QString suffixOf(const char* path) { return QFileInfo(QString::fromUtf8(path)).suffix().toLower(); }
} // namespace

namespace pvr
{
Context::Context() : Object(Kind::Context)
{
  // Entering every known key with 0 is what makes it settable, since onParameter refuses keys that
  // are not in the map.
  for (unsigned key : knownUnsignedParameters())
    uparams[key] = 0;
  // Must follow the loop, which would otherwise set it back to 0.
  uparams[PVR_CONTEXT_MAX_RECURSION] = 5;
  // A gamma of 1 leaves the values unchanged when a frame is resolved.
  fparams[PVR_CONTEXT_DISPLAY_GAMMA] = 1.0f;
}
} // namespace pvr

// Compares just the file name, ignoring case and folder, and does not open the file. It needs no
// lock because it touches no shared state. The id 1 it answers is the one pvrCreateContext and
// pvrContextSetActivePlugin require.
int pvrRegisterPlugin(const char* path)
{
  if (!path)
    return -1;
  const QString name = QFileInfo(QString::fromUtf8(path)).fileName();
  return name.compare(QLatin1String(kPvrPluginName), Qt::CaseInsensitive) == 0 ? 1 : -1;
}

pvr_status pvrCreateContext(unsigned apiVersion, const int* pluginIds, size_t pluginCount, unsigned creationFlags,
                            const intptr_t* properties, const char* cachePath, pvr_context* out)
{
  PVR_LOCK;
  // Cleared before any check, so a caller that ignores the status finds null rather than a
  // leftover handle. Several of the other create calls do the same.
  if (out)
    *out = nullptr;
  if (apiVersion != kPvrApiVersion)
    return PVR_ERROR_INVALID_PARAMETER;
  if (!pluginIds || pluginCount != 1 || pluginIds[0] != 1)
    return PVR_ERROR_INVALID_PLUGIN;
  // Properties come in key and value pairs ending with 0; the folder is not used.
  for (size_t i = 0; properties && properties[i] != 0; i += 2)
  {
    // Only the key of each pair is looked at: in {414, value, 0} index 0 is checked, index 1
    // skipped and index 2 ends the list, so a value of 0 does not end it early. A list still going
    // past index 64 is refused.
    if (i > 64 || properties[i] != PVR_CONTEXT_PROPERTY_BINARY_FOLDER)
      return PVR_ERROR_INVALID_PARAMETER;
  }
  return create(out, std::make_shared<Context>());
}

pvr_status pvrContextSetActivePlugin(pvr_context context, int pluginId)
{
  PVR_LOCK;
  auto c = get<Context>(context, Kind::Context);
  if (!c)
    return PVR_ERROR_INVALID_OBJECT;
  if (pluginId != 1)
    return PVR_ERROR_INVALID_PLUGIN;
  // pvrContextRender refuses a context whose activePlugin is negative, so this belongs before the
  // first render.
  c->activePlugin = pluginId;
  return PVR_SUCCESS;
}

pvr_status pvrContextSetParameterByKey1u(pvr_context context, unsigned key, unsigned value)
{
  PVR_LOCK;
  // The key must be known, but the value is stored as given, zero included.
  return onParameter(context, &Context::uparams, key, [&](unsigned& parameter) {
    parameter = value;
    return PVR_SUCCESS;
  });
}

pvr_status pvrContextSetParameterByKey1f(pvr_context context, unsigned key, float value)
{
  PVR_LOCK;
  return onParameter(context, &Context::fparams, key, [&](float& parameter) -> pvr_status {
    // Zero has to be refused because resolveInto divides 1 by the gamma; a NaN or an infinity
    // would spread through the whole picture.
    if (!std::isfinite(value) || value <= 0)
      return PVR_ERROR_INVALID_PARAMETER;
    parameter = value;
    return PVR_SUCCESS;
  });
}

pvr_status pvrContextGetParameter1u(pvr_context context, unsigned key, unsigned* value)
{
  PVR_LOCK;
  return onParameter(context, &Context::uparams, key, [&](unsigned parameter) { return answerInto(value, parameter); });
}

pvr_status pvrContextGetParameter1f(pvr_context context, unsigned key, float* value)
{
  PVR_LOCK;
  return onParameter(context, &Context::fparams, key, [&](float parameter) { return answerInto(value, parameter); });
}

pvr_status pvrContextCreateScene(pvr_context context, pvr_scene* out)
{
  PVR_LOCK;
  return createInContext<Scene>(context, out);
}

pvr_status pvrContextSetScene(pvr_context context, pvr_scene scene)
{
  PVR_LOCK;
  // The context shares ownership of the scene, so deleting the scene's handle afterwards leaves
  // the scene in use here. A null scene clears the link, and rendering then answers
  // PVR_ERROR_NO_SCENE.
  return setLink(context, Kind::Context, &Context::scene, scene, Kind::Scene);
}

pvr_status pvrContextCreateMaterialSystem(pvr_context context, unsigned flags, pvr_material_system* out)
{
  PVR_LOCK;
  // Does not go through createInContext because the flags have to be checked between the context
  // and the creation.
  if (!get<Context>(context, Kind::Context))
    return PVR_ERROR_INVALID_OBJECT;
  if (flags != 0)
    return PVR_ERROR_INVALID_PARAMETER;
  return create(out, std::make_shared<MaterialSystem>());
}

pvr_status pvrContextCreateCamera(pvr_context context, pvr_camera* out)
{
  PVR_LOCK;
  return createInContext<Camera>(context, out);
}

pvr_status pvrSceneSetCamera(pvr_scene scene, pvr_camera camera)
{
  PVR_LOCK;
  // A null camera detaches the current one, after which the scene cannot be rendered.
  return setLink(scene, Kind::Scene, &Scene::camera, camera, Kind::Camera);
}

pvr_status pvrCameraSetMode(pvr_camera camera, unsigned mode)
{
  PVR_LOCK;
  auto c = get<Camera>(camera, Kind::Camera);
  if (!c)
    return PVR_ERROR_INVALID_OBJECT;
  // Any other mode counts as unsupported rather than as a bad parameter, and the camera keeps its
  // mode.
  if (mode != PVR_CAMERA_MODE_PERSPECTIVE)
    return PVR_ERROR_UNSUPPORTED;
  c->mode = mode;
  return PVR_SUCCESS;
}

pvr_status pvrCameraLookAt(pvr_camera camera, float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                           float upX, float upY, float upZ)
{
  PVR_LOCK;
  auto c = get<Camera>(camera, Kind::Camera);
  if (!c)
    return PVR_ERROR_INVALID_OBJECT;
  const Vec3 eye{eyeX, eyeY, eyeZ}, at{atX, atY, atZ}, up{upX, upY, upZ};
  const Vec3 view = at - eye;
  const Vec3 side = cross(view, up);
  // The first test refuses an eye at its target, the second an up vector parallel to the view.
  // From (0,0,5) to the origin, up (0,1,0) gives a side of squared length 25 and passes, while up
  // (0,0,1) gives 0 and fails. Written as not greater than zero, the tests also catch NaN, which
  // an ordinary less-or-equal would let through.
  if (!(dot(view, view) > 0) || !(dot(side, side) > 0))
    return PVR_ERROR_INVALID_PARAMETER;
  // Stored together after the checks, so a refused call leaves the former view complete.
  c->eye = eye;
  c->at = at;
  c->up = up;
  return PVR_SUCCESS;
}

pvr_status pvrObjectSetName(pvr_object object, const char* name)
{
  PVR_LOCK;
  // Names apply to every kind, so this searches the table directly; get would demand one
  // particular kind.
  auto it = registry().objects.find(object);
  if (!object || it == registry().objects.end())
    return PVR_ERROR_INVALID_OBJECT;
  // A null name becomes an empty one, since a std::string must not be assigned from a null
  // pointer.
  it->second->name = name ? name : "";
  return PVR_SUCCESS;
}

pvr_status pvrObjectGetName(pvr_object object, size_t size, char* name, size_t* sizeRet)
{
  PVR_LOCK;
  auto it = registry().objects.find(object);
  if (!object || it == registry().objects.end())
    return PVR_ERROR_INVALID_OBJECT;
  const std::string& n = it->second->name;
  // The extra byte is the terminating zero, which c_str guarantees: the name "cup" needs 4 bytes.
  return copyOut(n.c_str(), n.size() + 1, size, name, sizeRet);
}

// Copies the three strided arrays into a new shape, then walks the faces, checks their indices and
// splits them into triangles. The shape is registered at the very end, so any failure on the way
// discards it and leaves no handle behind.
pvr_status pvrContextCreateMesh(pvr_context context, const float* positions, size_t positionCount,
                                int positionStride, const float* normals, size_t normalCount, int normalStride,
                                const float* texcoords, size_t texcoordCount, int texcoordStride,
                                const int* positionIndices, int positionIndexStride, const int* normalIndices,
                                int normalIndexStride, const int* texcoordIndices, int texcoordIndexStride,
                                const int* faceSizes, size_t faceCount, pvr_shape* out)
{
  PVR_LOCK;
  if (out)
    *out = nullptr;
  if (!get<Context>(context, Kind::Context))
    return PVR_ERROR_INVALID_OBJECT;
  // An empty array passes whatever its pointer and stride are. Otherwise the stride must cover one
  // element and be a multiple of 4, because the loops below turn it into a count of floats.
  const auto badArray = [](const void* data, size_t count, int stride, int least) {
    return count > 0 && (!data || stride < least || stride % 4 != 0);
  };
  // Faces cannot exist without sizes and position indices, while normal and texture indices are
  // optional.
  if (badArray(positions, positionCount, positionStride, 12) || badArray(normals, normalCount, normalStride, 12) ||
      badArray(texcoords, texcoordCount, texcoordStride, 8) || (faceCount > 0 && (!faceSizes || !positionIndices)) ||
      (positionIndices && positionIndexStride < 4) || (normalIndices && normalIndexStride < 4) ||
      (texcoordIndices && texcoordIndexStride < 4))
    return PVR_ERROR_INVALID_PARAMETER;
  auto shape = std::make_shared<Shape>();
  shape->positions.reserve(positionCount);
  for (size_t i = 0; i < positionCount; ++i)
  {
    // Pointer steps are in floats: a stride of 32 bytes is 8 floats, so element 3 of an
    // interleaved array starts at float 24.
    const float* p = positions + i * size_t(positionStride / 4);
    shape->positions.push_back({p[0], p[1], p[2]});
  }
  for (size_t i = 0; i < normalCount; ++i)
  {
    const float* p = normals + i * size_t(normalStride / 4);
    shape->normals.push_back({p[0], p[1], p[2]});
  }
  for (size_t i = 0; i < texcoordCount; ++i)
  {
    const float* p = texcoords + i * size_t(texcoordStride / 4);
    // Kept as a flat list of floats, two for each coordinate, so index ti of a face refers to the
    // floats at 2 * ti and 2 * ti + 1.
    shape->texcoords.push_back(p[0]);
    shape->texcoords.push_back(p[1]);
  }
  // Faces of more than three corners are fanned; every index is checked first.
  size_t corner = 0;
  const auto index = [](const int* array, int stride, size_t i) { return array[i * size_t(stride / 4)]; };
  for (size_t f = 0; f < faceCount; ++f)
  {
    const int n = faceSizes[f];
    // Bounds the face before its size is used for an allocation; a negative size would become huge
    // in the cast to size_t.
    if (n < 3 || n > 64)
      return PVR_ERROR_INVALID_PARAMETER;
    std::vector<std::array<int, 3>> cornerIndices(static_cast<size_t>(n));
    // The corner counter is not reset between faces, because the index arrays run through all of
    // them: with sizes 4 and 3 the first face reads corners 0 to 3 and the second 4 to 6.
    for (int k = 0; k < n; ++k, ++corner)
    {
      const int pi = index(positionIndices, positionIndexStride, corner);
      // A -1 marks a corner without a normal, and the next line does the same for the texture
      // coordinate. Code that reads the faces has to test for it before indexing.
      const int ni = normalIndices ? index(normalIndices, normalIndexStride, corner) : -1;
      const int ti = texcoordIndices ? index(texcoordIndices, texcoordIndexStride, corner) : -1;
      // The sign is tested before the cast to size_t. A -1 is accepted only when the whole index
      // array is absent, not as an entry inside one.
      if (pi < 0 || size_t(pi) >= positionCount || (normalIndices && (ni < 0 || size_t(ni) >= normalCount)) ||
          (texcoordIndices && (ti < 0 || size_t(ti) >= texcoordCount)))
        return PVR_ERROR_INVALID_PARAMETER;
      cornerIndices[size_t(k)] = {pi, ni, ti};
    }
    // All triangles share corner 0, so n corners give n - 2 triangles: a quad yields 0,1,2 and
    // then 0,2,3. The winding of the face is kept, and the shape is right for convex faces.
    for (int k = 1; k + 1 < n; ++k)
    {
      const auto& a = cornerIndices[0];
      const auto& b = cornerIndices[size_t(k)];
      const auto& c = cornerIndices[size_t(k + 1)];
      // Nine numbers a triangle: position, normal and texture index for each of its three corners
      // in turn.
      shape->faces.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
    }
  }
  return create(out, shape);
}

pvr_status pvrMeshGetTriangleCount(pvr_shape shape, size_t* count)
{
  PVR_LOCK;
  // Counts triangles after fanning, so a mesh of one quad answers 2.
  return answer<Shape>(shape, Kind::Shape, count, [](const Shape& s) { return s.faces.size(); });
}

pvr_status pvrSceneAttachShape(pvr_scene scene, pvr_shape shape)
{
  PVR_LOCK;
  auto s = get<Scene>(scene, Kind::Scene);
  auto sh = get<Shape>(shape, Kind::Shape);
  if (!s || !sh)
    return PVR_ERROR_INVALID_OBJECT;
  // Attaching a shape twice succeeds and leaves one entry, so a single detach is enough to remove
  // it.
  if (std::find(s->shapes.begin(), s->shapes.end(), sh) == s->shapes.end())
    s->shapes.push_back(sh);
  return PVR_SUCCESS;
}

pvr_status pvrSceneDetachShape(pvr_scene scene, pvr_shape shape)
{
  PVR_LOCK;
  auto s = get<Scene>(scene, Kind::Scene);
  auto sh = get<Shape>(shape, Kind::Shape);
  if (!s || !sh)
    return PVR_ERROR_INVALID_OBJECT;
  auto it = std::find(s->shapes.begin(), s->shapes.end(), sh);
  // Unlike a repeated attach, detaching a shape that is not in the scene is an error.
  if (it == s->shapes.end())
    return PVR_ERROR_INVALID_PARAMETER;
  // Gives up just the scene's reference; the shape can be attached again while its handle lives.
  s->shapes.erase(it);
  return PVR_SUCCESS;
}

pvr_status pvrShapeSetTransform(pvr_shape shape, bool transpose, const float* matrix)
{
  PVR_LOCK;
  auto s = get<Shape>(shape, Kind::Shape);
  if (!s)
    return PVR_ERROR_INVALID_OBJECT;
  if (!readMatrix(transpose, matrix, s->transform))
    return PVR_ERROR_INVALID_PARAMETER;
  // Raised only after a matrix was accepted, so a refused one, which leaves the transform alone,
  // does not count as a change.
  ++s->version;
  return PVR_SUCCESS;
}

pvr_status pvrShapeSetMaterial(pvr_shape shape, pvr_material_node material)
{
  PVR_LOCK;
  auto s = get<Shape>(shape, Kind::Shape);
  auto m = get<Node>(material, Kind::Node);
  // A null material clears the link, while a dead handle or one of another kind is refused.
  if (!s || (material && !m))
    return PVR_ERROR_INVALID_OBJECT;
  // Only an uber node can be a material itself; the other types serve as inputs to one.
  if (m && m->type != PVR_NODE_UBER)
    return PVR_ERROR_UNSUPPORTED;
  s->material = m;
  return PVR_SUCCESS;
}

pvr_status pvrContextCreateEnvironmentLight(pvr_context context, pvr_light* out)
{
  PVR_LOCK;
  return createInContext<Light>(context, out);
}

pvr_status pvrEnvironmentLightSetImage(pvr_light light, pvr_image image)
{
  PVR_LOCK;
  auto l = get<Light>(light, Kind::Light);
  auto i = get<Image>(image, Kind::Image);
  // Here a null image is an error, so a light's image can be replaced but not removed by this
  // call.
  if (!l || !i)
    return PVR_ERROR_INVALID_OBJECT;
  l->image = i;
  return PVR_SUCCESS;
}

pvr_status pvrEnvironmentLightSetIntensityScale(pvr_light light, float scale)
{
  PVR_LOCK;
  auto l = get<Light>(light, Kind::Light);
  if (!l)
    return PVR_ERROR_INVALID_OBJECT;
  // Zero is allowed; negative, NaN and infinite scales leave the old value in place.
  if (!std::isfinite(scale) || scale < 0)
    return PVR_ERROR_INVALID_PARAMETER;
  l->intensityScale = scale;
  return PVR_SUCCESS;
}

pvr_status pvrEnvironmentLightGetIntensityScale(pvr_light light, float* scale)
{
  PVR_LOCK;
  return answer<Light>(light, Kind::Light, scale, [](const Light& l) { return l.intensityScale; });
}

pvr_status pvrLightSetTransform(pvr_light light, bool transpose, const float* matrix)
{
  PVR_LOCK;
  auto l = get<Light>(light, Kind::Light);
  if (!l)
    return PVR_ERROR_INVALID_OBJECT;
  // On refusal the light keeps its former transform.
  return readMatrix(transpose, matrix, l->transform) ? PVR_SUCCESS : PVR_ERROR_INVALID_PARAMETER;
}

pvr_status pvrSceneSetEnvironmentLight(pvr_scene scene, pvr_light light)
{
  PVR_LOCK;
  // A null light removes the environment from the scene.
  return setLink(scene, Kind::Scene, &Scene::environment, light, Kind::Light);
}

pvr_status pvrContextCreateImageFromFile(pvr_context context, const char* path, pvr_image* out)
{
  PVR_LOCK;
  if (out)
    *out = nullptr;
  if (!get<Context>(context, Kind::Context))
    return PVR_ERROR_INVALID_OBJECT;
  // The out pointer is checked before loading, so no file is decoded for a result that has nowhere
  // to go.
  if (!path || !out)
    return PVR_ERROR_INVALID_PARAMETER;
  auto image = std::make_shared<Image>();
  const pvr_status status = loadImageFile(path, *image);
  // The loader's own status is passed on, and the partly filled image is dropped without a handle.
  if (status != PVR_SUCCESS)
    return status;
  return create(out, image);
}

pvr_status pvrContextCreateImage(pvr_context context, pvr_image_format format, const pvr_image_desc* desc,
                                 const void* data, pvr_image* out)
{
  PVR_LOCK;
  if (out)
    *out = nullptr;
  if (!get<Context>(context, Kind::Context))
    return PVR_ERROR_INVALID_OBJECT;
  if (!desc || !data || !out)
    return PVR_ERROR_INVALID_PARAMETER;
  // Checked before the sizes are worked out, because the component size below treats everything
  // that is not a float as one byte.
  if ((format.type != PVR_COMPONENT_TYPE_FLOAT32 && format.type != PVR_COMPONENT_TYPE_UINT8) ||
      format.num_components < 1 || format.num_components > 4)
    return PVR_ERROR_UNSUPPORTED;
  const size_t componentSize = format.type == PVR_COMPONENT_TYPE_FLOAT32 ? 4 : 1;
  const size_t pixelSize = componentSize * format.num_components;
  const size_t width = desc->image_width, height = desc->image_height;
  // The pitch comes in components and is used in bytes. Five 8-bit RGB pixels with pitch 0 give 5
  // * 3 * 1 = 15 bytes; a pitch of 16 gives 16, leaving one byte of padding a row.
  const size_t rowPitch =
    (desc->image_row_pitch ? desc->image_row_pitch : width * format.num_components) * componentSize;
  // A depth of 0 or 1 both mean a flat image. A pitch shorter than the pixels of a row is refused,
  // as rows would overlap.
  if (width == 0 || height == 0 || desc->image_depth > 1 || width > 65536 || height > 65536 ||
      rowPitch < width * pixelSize)
    return PVR_ERROR_INVALID_PARAMETER;
  auto image = std::make_shared<Image>();
  image->width = unsigned(width);
  image->height = unsigned(height);
  // Filled with 1 so that components the source lacks have a value: a three-component pixel gets
  // alpha 1.
  image->rgba.assign(width * height * 4, 1.0f);
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x)
    {
      const unsigned char* px = bytes + y * rowPitch + x * pixelSize;
      float* dst = &image->rgba[(y * width + x) * 4];
      for (unsigned c = 0; c < format.num_components; ++c)
      {
        float v;
        // Copied byte by byte because the caller's data need not be aligned for floats.
        if (componentSize == 4)
          std::memcpy(&v, px + c * 4, 4);
        else
          v = px[c] / 255.0f;
        // NaN and infinity become 0, so every stored component is finite.
        dst[c] = std::isfinite(v) ? v : 0.0f;
      }
      // A single component is spread to grey with alpha left at 1: the byte 51 becomes (0.2, 0.2,
      // 0.2, 1).
      if (format.num_components == 1)
        dst[1] = dst[2] = dst[0];
    }
  return create(out, image);
}

pvr_status pvrImageGetSize(pvr_image image, unsigned* width, unsigned* height)
{
  PVR_LOCK;
  auto i = get<Image>(image, Kind::Image);
  if (!i)
    return PVR_ERROR_INVALID_OBJECT;
  // Both pointers are checked before either is written, so a failed call changes neither.
  if (!width || !height)
    return PVR_ERROR_INVALID_PARAMETER;
  *width = i->width;
  *height = i->height;
  return PVR_SUCCESS;
}

pvr_status pvrImageGetPixel(pvr_image image, unsigned x, unsigned y, float* rgba)
{
  PVR_LOCK;
  auto i = get<Image>(image, Kind::Image);
  if (!i)
    return PVR_ERROR_INVALID_OBJECT;
  if (!rgba || x >= i->width || y >= i->height)
    return PVR_ERROR_INVALID_PARAMETER;
  // The index is widened before multiplying, since a 65536 by 65536 image would overflow 32 bits.
  // At width 4, pixel (1, 2) is number 9 and starts at float 36.
  std::copy_n(&i->rgba[(size_t(y) * i->width + x) * 4], 4, rgba);
  return PVR_SUCCESS;
}

pvr_status pvrMaterialSystemCreateNode(pvr_material_system system, unsigned type, pvr_material_node* out)
{
  PVR_LOCK;
  if (out)
    *out = nullptr;
  // The material system only has to be valid; the node is not tied to it and is reached through
  // its own handle.
  if (!get<MaterialSystem>(system, Kind::MaterialSystem))
    return PVR_ERROR_INVALID_OBJECT;
  if (type != PVR_NODE_UBER && type != PVR_NODE_IMAGE_TEXTURE && type != PVR_NODE_INPUT_LOOKUP &&
      type != PVR_NODE_ARITHMETIC)
    return PVR_ERROR_UNSUPPORTED;
  auto node = std::make_shared<Node>();
  node->type = type;
  return create(out, node);
}

pvr_status pvrMaterialNodeSetInputFByKey(pvr_material_node node, unsigned key, float x, float y, float z, float w)
{
  PVR_LOCK;
  return setInput(node, key, PVR_INPUT_KIND_FLOAT4, [&](const Node& n, Input& input) -> pvr_status {
    // Keys that hold a number or an image refuse floats, so whatever is stored under them has the
    // kind that belongs there.
    if (isUnsignedInput(n.type, key) || isImageInput(n.type, key))
      return PVR_ERROR_INVALID_PARAMETER;
    input.value = {x, y, z, w};
    return PVR_SUCCESS;
  });
}

pvr_status pvrMaterialNodeSetInputNByKey(pvr_material_node node, unsigned key, pvr_material_node inputNode)
{
  PVR_LOCK;
  return setInput(node, key, PVR_INPUT_KIND_NODE, [&](const Node& n, Input& input) -> pvr_status {
    auto in = get<Node>(inputNode, Kind::Node);
    if (!in)
      return PVR_ERROR_INVALID_OBJECT;
    // An uber node is a material, not a value, so it cannot feed another node. Loops are refused
    // because following the inputs would not end, and nodes owning each other through shared
    // pointers would not be freed.
    if (isUnsignedInput(n.type, key) || isImageInput(n.type, key) || in->type == PVR_NODE_UBER ||
        reaches(*in, &n, 0))
      return PVR_ERROR_INVALID_PARAMETER;
    input.object = in;
    // The object reference keeps the input node alive. The handle is kept merely for
    // pvrMaterialNodeGetInput to report and may have been deleted by then.
    input.handle = inputNode;
    return PVR_SUCCESS;
  });
}

pvr_status pvrMaterialNodeSetInputUByKey(pvr_material_node node, unsigned key, unsigned value)
{
  PVR_LOCK;
  return setInput(node, key, PVR_INPUT_KIND_UINT, [&](const Node& n, Input& input) -> pvr_status {
    if (!isUnsignedInput(n.type, key))
      return PVR_ERROR_INVALID_PARAMETER;
    // Operators run from 0 to 3 and lookups from 0 to 2. The unsigned keys of an uber node get no
    // range check here and are stored as given.
    if ((key == PVR_INPUT_OP && value > PVR_OP_DIV) || (key == PVR_INPUT_VALUE && value > PVR_LOOKUP_POSITION))
      return PVR_ERROR_INVALID_PARAMETER;
    input.uvalue = value;
    return PVR_SUCCESS;
  });
}

pvr_status pvrMaterialNodeSetInputImageDataByKey(pvr_material_node node, unsigned key, pvr_image image)
{
  PVR_LOCK;
  return setInput(node, key, PVR_INPUT_KIND_IMAGE, [&](const Node& n, Input& input) -> pvr_status {
    auto i = get<Image>(image, Kind::Image);
    if (!i)
      return PVR_ERROR_INVALID_OBJECT;
    // The image handle is judged before the key, so a dead image on a wrong key reports an invalid
    // object.
    if (!isImageInput(n.type, key))
      return PVR_ERROR_INVALID_PARAMETER;
    input.object = i;
    input.handle = image;
    return PVR_SUCCESS;
  });
}

pvr_status pvrMaterialNodeGetInput(pvr_material_node node, unsigned key, pvr_input_value* value)
{
  PVR_LOCK;
  auto n = get<Node>(node, Kind::Node);
  if (!n)
    return PVR_ERROR_INVALID_OBJECT;
  if (!value || !acceptsInput(n->type, key))
    return PVR_ERROR_INVALID_PARAMETER;
  *value = pvr_input_value();
  auto it = n->inputs.find(key);
  // An accepted input that was not set is no error: the cleared answer, with kind
  // PVR_INPUT_KIND_NONE, tells the caller so.
  if (it == n->inputs.end())
    return PVR_SUCCESS;
  value->kind = it->second.kind;
  std::copy(it->second.value.begin(), it->second.value.end(), value->value);
  value->uvalue = it->second.uvalue;
  // This is the handle given when the input was set; the node still uses the object even if that
  // handle has since been deleted.
  value->object = it->second.handle;
  return PVR_SUCCESS;
}

pvr_status pvrMaterialNodeGetType(pvr_material_node node, unsigned* type)
{
  PVR_LOCK;
  return answer<Node>(node, Kind::Node, type, [](const Node& n) { return n.type; });
}

pvr_status pvrContextCreateFrameBuffer(pvr_context context, pvr_framebuffer_format format,
                                       const pvr_framebuffer_desc* desc, pvr_framebuffer* out)
{
  PVR_LOCK;
  if (out)
    *out = nullptr;
  if (!get<Context>(context, Kind::Context))
    return PVR_ERROR_INVALID_OBJECT;
  if (format.num_components != 4 || format.type != PVR_COMPONENT_TYPE_FLOAT32)
    return PVR_ERROR_UNSUPPORTED;
  if (!desc || desc->fb_width == 0 || desc->fb_height == 0 || desc->fb_width > 16384 || desc->fb_height > 16384)
    return PVR_ERROR_INVALID_PARAMETER;
  auto fb = std::make_shared<FrameBuffer>();
  fb->width = desc->fb_width;
  fb->height = desc->fb_height;
  // Four floats a pixel: in an unresolved buffer three colour sums and the count they are divided
  // by, which is why the buffer must start at zero.
  fb->data.assign(size_t(fb->width) * fb->height * 4, 0.0f);
  return create(out, fb);
}

pvr_status pvrContextSetAOV(pvr_context context, unsigned aov, pvr_framebuffer frameBuffer)
{
  PVR_LOCK;
  auto c = get<Context>(context, Kind::Context);
  auto fb = get<FrameBuffer>(frameBuffer, Kind::FrameBuffer);
  // A null frame buffer takes the output away, and rendering then answers PVR_ERROR_NO_SCENE.
  if (!c || (frameBuffer && !fb))
    return PVR_ERROR_INVALID_OBJECT;
  if (aov != PVR_AOV_COLOR)
    return PVR_ERROR_UNSUPPORTED;
  c->colour = fb;
  return PVR_SUCCESS;
}

pvr_status pvrFrameBufferClear(pvr_framebuffer frameBuffer)
{
  PVR_LOCK;
  auto fb = get<FrameBuffer>(frameBuffer, Kind::FrameBuffer);
  if (!fb)
    return PVR_ERROR_INVALID_OBJECT;
  std::fill(fb->data.begin(), fb->data.end(), 0.0f);
  fb->passes = 0;
  // A resolved buffer is read without dividing, so the mark has to go along with the data before
  // new sums are gathered.
  fb->resolved = false;
  return PVR_SUCCESS;
}

pvr_status pvrContextRender(pvr_context context)
{
  PVR_LOCK;
  auto c = get<Context>(context, Kind::Context);
  if (!c)
    return PVR_ERROR_INVALID_OBJECT;
  if (c->activePlugin < 0)
    return PVR_ERROR_INVALID_PLUGIN;
  if (!c->scene || !c->scene->camera || !c->colour)
    return PVR_ERROR_NO_SCENE;
  // Runs with the lock held, so calls from other threads, even a simple query, wait until the pass
  // is over.
  return renderPass(*c);
}

namespace
{
// The frame as displayable RGBA: sums divided by their samples, gamma applied.
void resolveInto(const FrameBuffer& source, const std::vector<float>& outData, std::vector<float>& out,
                 float gamma)
{
  // Shared by resolving and saving. With gamma 2 a raw pixel (2, 1, 0, 4) becomes the mean (0.5,
  // 0.25, 0) and then about (0.71, 0.5, 0), with alpha 1.
  const size_t pixels = size_t(source.width) * source.height;
  out.resize(pixels * 4);
  const float inverseGamma = 1.0f / gamma;
  for (size_t i = 0; i < pixels; ++i)
  {
    const float* s = &outData[i * 4];
    // A resolved source already holds means, so it is divided by 1 and its fourth value is not
    // read as a count.
    const float n = source.resolved ? 1.0f : s[3];
    for (int k = 0; k < 3; ++k)
    {
      // A pixel without samples turns black instead of dividing by zero. Keep 0 as the first
      // argument of max: a NaN then loses the comparison and comes out as 0.
      const float v = n > 0 ? std::max(0.0f, s[k] / n) : 0.0f;
      // The gamma is skipped for a resolved source, which would otherwise be brightened twice.
      out[i * 4 + size_t(k)] = gamma == 1.0f || source.resolved ? v : std::pow(v, inverseGamma);
    }
    // Alpha tells sampled pixels from empty ones.
    out[i * 4 + 3] = n > 0 ? 1.0f : 0.0f;
  }
}
} // namespace

pvr_status pvrContextResolveFrameBuffer(pvr_context context, pvr_framebuffer source, pvr_framebuffer destination,
                                        bool noDisplayGamma)
{
  PVR_LOCK;
  auto c = get<Context>(context, Kind::Context);
  auto src = get<FrameBuffer>(source, Kind::FrameBuffer);
  auto dst = get<FrameBuffer>(destination, Kind::FrameBuffer);
  if (!c || !src || !dst)
    return PVR_ERROR_INVALID_OBJECT;
  // The source must stay a buffer of raw sums that can take more passes, so resolving a buffer
  // into itself is refused.
  if (src->width != dst->width || src->height != dst->height || src == dst)
    return PVR_ERROR_INVALID_PARAMETER;
  std::vector<float> out;
  resolveInto(*src, src->data, out, noDisplayGamma ? 1.0f : c->fparams[PVR_CONTEXT_DISPLAY_GAMMA]);
  // The result is built aside and swapped in, so the destination changes in one step.
  dst->data.swap(out);
  dst->passes = src->passes;
  // Tells later resolves and saves that the division has been done.
  dst->resolved = true;
  return PVR_SUCCESS;
}

pvr_status pvrFrameBufferGetInfo(pvr_framebuffer frameBuffer, unsigned key, size_t size, void* data,
                                 size_t* sizeRet)
{
  PVR_LOCK;
  auto fb = get<FrameBuffer>(frameBuffer, Kind::FrameBuffer);
  if (!fb)
    return PVR_ERROR_INVALID_OBJECT;
  if (key != PVR_FRAMEBUFFER_DATA)
    return PVR_ERROR_INVALID_PARAMETER;
  // Sizes are in bytes: a 2 by 2 buffer needs 2 * 2 * 4 * 4 = 64. An unresolved buffer hands out
  // its raw sums, not the picture.
  return copyOut(fb->data.data(), fb->data.size() * sizeof(float), size, data, sizeRet);
}

pvr_status pvrFrameBufferSaveToFile(pvr_framebuffer frameBuffer, const char* path)
{
  PVR_LOCK;
  auto fb = get<FrameBuffer>(frameBuffer, Kind::FrameBuffer);
  if (!fb)
    return PVR_ERROR_INVALID_OBJECT;
  if (!path)
    return PVR_ERROR_INVALID_PARAMETER;
  const QString suffix = suffixOf(path);
  const char* format = suffix == QLatin1String("png")                                   ? "PNG"
                       : (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "JPEG"
                                                                                         : nullptr;
  // The kind of file is settled before any pixel is converted, and a path without a known suffix
  // creates nothing.
  if (!format)
    return PVR_ERROR_UNSUPPORTED;
  // A raw buffer is saved as its mean, without the display gamma.
  std::vector<float> rgba;
  // A resolved buffer passes through with the gamma it was given, so what is saved depends on
  // whether it was resolved first.
  resolveInto(*fb, fb->data, rgba, 1.0f);
  QImage image(int(fb->width), int(fb->height), QImage::Format_RGBA8888);
  for (unsigned y = 0; y < fb->height; ++y)
  {
    // Each row is fetched through scanLine, and the RGBA8888 format keeps the bytes in the order
    // of the floats on any platform.
    uchar* line = image.scanLine(int(y));
    for (unsigned x = 0; x < fb->width * 4; ++x)
    {
      const float v = rgba[size_t(y) * fb->width * 4 + x];
      // Adding 0.5 rounds to the nearest step: 0.5 becomes 128 and anything from 1 upwards 255.
      // Infinity is tested first and becomes 0, not white.
      line[x] = std::isfinite(v) ? uchar(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f) : 0;
    }
  }
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
  // an existing picture as it was.
  QSaveFile file(QString::fromUtf8(path));
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format) || !file.commit())
    return PVR_ERROR_IO;
  return PVR_SUCCESS;
}

pvr_status pvrObjectDelete(pvr_object object)
{
  PVR_LOCK;
  auto& objects = registry().objects;
  // A null handle is treated as not found, which gives the same answer as one deleted before.
  auto it = object ? objects.find(object) : objects.end();
  if (it == objects.end())
    return PVR_ERROR_INVALID_OBJECT;
  // Drops the table's reference alone. A camera still linked to a scene, for example, goes on
  // working there until the link is replaced or the scene goes.
  objects.erase(it);
  return PVR_SUCCESS;
}

size_t pvrObjectCount()
{
  PVR_LOCK;
  // Counts handles rather than objects in memory, so one that was deleted but is still linked is
  // not included.
  return registry().objects.size();
}

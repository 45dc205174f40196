#ifndef KVN_VIEWER_SCENE_H
#define KVN_VIEWER_SCENE_H

// The flat scene of the stand-in real-time viewer: meshes with the component
// they belong to, component definitions, placements, materials, lights, camera
// and sun, as the messages left them. A placement may name a component that
// has not arrived yet; it shows once the component's meshes are there.
//
// Transforms are the protocol's 16 floats with the origin in elements 12-14.
// Not thread-safe: the receiver guards it.
#include <QImage>
#include <QJsonObject>
#include <QString>

#include <array>
#include <map>
#include <vector>

class kvnViewerScene
{
public:
  typedef std::array<float, 16> Transform;

  struct Mesh
  {
    QString parent;
    QString material;
    std::vector<float> positions;  // 3 per corner
    std::vector<int> faceCorners;
  };
  struct Placement
  {
    QString parent;
    QString component;
    QString asset;
    QString key;
    std::vector<Transform> transforms;  // one, or many when spawned
  };
  struct Material
  {
    QString name;
    int colour = 0xc0c0c0;  // red in bits 0-7
    float opacity = 1;
  };
  struct Light
  {
    QString parent;
    int type = 0;
    float intensity = 0;
    int colour = 0;
    Transform transform{};
  };
  struct Camera
  {
    bool set = false;
    float position[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    float up[3] = {0, 0, 1};
    float width = 0;
  };
  struct Sun
  {
    bool byTime = false;
    int north = 0;
    float azimuth = 0;
    float elevation = 0;
    float latitude = 0;
    float longitude = 0;
    int time = 0;
  };

  static Transform identity();

  std::map<QString, Mesh> meshes;
  std::map<QString, bool> components;
  std::map<QString, Placement> placements;
  std::map<QString, Material> materials;
  std::map<QString, Light> lights;
  Camera camera;
  Sun sun;
  bool paused = false;
  int navigationType = 0;
  int navigationSpeed = 0;
  float toneMapper[5] = {0, 0, 0, 0, 0};

  // Removes whatever has the id: a placement, mesh, component (with its meshes), light.
  void remove(const QString& id);
  void removeMeshesOf(const QString& component);
  void clear();

  // Meshes with vertex and face counts, placements with their transforms,
  // materials, lights, camera and sun.
  QJsonObject toJson() const;
  // Draws the placed meshes flat-shaded from the camera, far faces first.
  void render(QImage& image) const;
};

#endif

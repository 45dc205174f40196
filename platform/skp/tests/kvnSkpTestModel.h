#ifndef KVN_SKP_TEST_MODEL_H
#define KVN_SKP_TEST_MODEL_H

// Writes test models of the modeller's API stand-in: build the lists, then
// json() or save(). Faces made with face() get their edges made on the way.
#include "SUModelApi.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class kvnSkpTestModel
{
public:
  using Point = std::array<double, 3>;
  using Uvq = std::vector<std::vector<std::vector<double>>>;  // per loop, per corner: {} or {u, v, q}

  struct Edge
  {
    int a, b;
    bool smooth = false, soft = false;
  };
  // front and back are positions in the materials list, with -1 for no material. Coordinate lists
  // must match loops corner by corner, or the reader refuses the file; left empty, they are not
  // written at all.
  struct Face
  {
    std::vector<std::vector<int>> loops;
    int front = -1, back = -1;
    bool hidden = false;
    std::vector<double> normal;  // empty: computed by the stand-in
    Uvq frontUvq, backUvq;
  };
  struct Instance
  {
    int definition = 0;
    // The identity by default, stored column by column, with the translation at indices 12 to 14.
    std::array<double, 16> transform{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    int material = -1;
    bool hidden = false;
  };
  struct Entities
  {
    std::vector<Point> vertices;
    std::vector<Edge> edges;
    std::vector<Face> faces;
    std::vector<Instance> groups, instances;

    // Nothing is merged: the same position given twice makes two vertices. Faces share an edge
    // only when they are built from the same indices.
    int vertex(double x, double y, double z)
    {
      vertices.push_back({{x, y, z}});
      return int(vertices.size()) - 1;
    }
    // Direction doesn't matter for the lookup: edge(3, 0) and edge(0, 3) both use the key (0, 3)
    // and return the same index. A repeated call can turn flags on but not off, and the first
    // call's direction stays.
    int edge(int a, int b, bool smooth = false, bool soft = false)
    {
      const auto key = std::make_pair(std::min(a, b), std::max(a, b));
      const auto it = m_edges.find(key);
      if (it != m_edges.end())
      {
        edges[size_t(it->second)].smooth |= smooth;
        edges[size_t(it->second)].soft |= soft;
        return it->second;
      }
      edges.push_back({a, b, smooth, soft});
      return m_edges[key] = int(edges.size()) - 1;
    }
    // The face of the loops (outer first), with their edges.
    Face& face(const std::vector<std::vector<int>>& loops, int front = -1, int back = -1)
    {
      // The modulo closes the loop: {0, 1, 2, 3} gives the sides 0-1, 1-2, 2-3 and 3-0. Sides that
      // an earlier loop or face made are reused.
      for (const std::vector<int>& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i)
          edge(loop[i], loop[(i + 1) % loop.size()]);
      // The returned reference points into the faces vector, so use it before the next face is
      // added.
      faces.push_back(Face());
      faces.back().loops = loops;
      faces.back().front = front;
      faces.back().back = back;
      return faces.back();
    }
    // An axis-aligned square of side s at (x, y, z) in the XY plane, its own vertices.
    Face& square(double x, double y, double z, double s, int front = -1)
    {
      const int a = vertex(x, y, z), b = vertex(x + s, y, z), c = vertex(x + s, y + s, z), d = vertex(x, y + s, z);
      return face({{a, b, c, d}}, front);
    }

  private:
    // Position in edges by vertex pair, smaller index first. Only edge() fills it, so an edge
    // pushed straight into the list is not found again.
    std::map<std::pair<int, int>, int> m_edges;
  };
  struct Material
  {
    std::string name;
    int type = 0;
    std::array<int, 4> color{{128, 128, 128, 255}};
    bool useOpacity = false, drawnTransparent = false;
    double opacity = 1.0;
    // Decides alone whether a texture is written. texture() sets it but leaves type as it is, so
    // the caller picks the matching type.
    bool hasTexture = false;
    std::string textureFile;
    QByteArray image;  // the encoded image file
  };
  struct Definition
  {
    std::string guid, name, description;
    // group must be true for a definition placed through Entities::groups, as the reader refuses a
    // group of a plain component.
    bool facesCamera = false, group = false;
    Entities entities;
  };

  Entities entities;
  std::vector<Material> materials;
  std::vector<Definition> definitions;
  int units = 0;

  int material(const std::string& name, int type = 0, std::array<int, 4> color = {{128, 128, 128, 255}})
  {
    materials.push_back(Material());
    materials.back().name = name;
    materials.back().type = type;
    materials.back().color = color;
    return int(materials.size()) - 1;
  }
  // A texture of the image in the format (PNG, JPG ...) under the file name.
  void texture(int materialIndex, const std::string& fileName, const QImage& image, const char* format = "PNG")
  {
    Material& m = materials[size_t(materialIndex)];
    m.hasTexture = true;
    m.textureFile = fileName;
    QBuffer buffer(&m.image);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
  }
  int definition(const std::string& guid, const std::string& name, bool group = false)
  {
    definitions.push_back(Definition());
    definitions.back().guid = guid;
    definitions.back().name = name;
    definitions.back().group = group;
    return int(definitions.size()) - 1;
  }
  // Only builds the instance; the caller adds it to groups or instances. The result is moved, not
  // turned or scaled.
  static Instance place(int definition, double x = 0, double y = 0, double z = 0, int material = -1)
  {
    Instance i;
    i.definition = definition;
    i.transform[12] = x;
    i.transform[13] = y;
    i.transform[14] = z;
    i.material = material;
    return i;
  }

  std::string json() const
  {
    std::string s = "{\"format\":\"" SU_TEST_MODEL_FORMAT "\",\"version\":1,\"units\":" + std::to_string(units);
    s += ",\"materials\":[";
    for (size_t i = 0; i < materials.size(); ++i)
    {
      const Material& m = materials[i];
      // The leading std::string makes each + join text, and the comma goes before each entry but
      // the first.
      s += std::string(i ? "," : "") + "{\"name\":" + quoted(m.name) + ",\"type\":" + std::to_string(m.type) +
           ",\"color\":[" + std::to_string(m.color[0]) + "," + std::to_string(m.color[1]) + "," +
           std::to_string(m.color[2]) + "," + std::to_string(m.color[3]) + "],\"useOpacity\":" + boolean(m.useOpacity) +
           ",\"opacity\":" + number(m.opacity) + ",\"drawnTransparent\":" + boolean(m.drawnTransparent);
      if (m.hasTexture)
        s += ",\"texture\":{\"fileName\":" + quoted(m.textureFile) + ",\"image\":\"" + m.image.toBase64().toStdString() +
             "\"}";
      s += "}";
    }
    s += "],\"definitions\":[";
    for (size_t i = 0; i < definitions.size(); ++i)
    {
      const Definition& d = definitions[i];
      s += std::string(i ? "," : "") + "{\"guid\":" + quoted(d.guid) + ",\"name\":" + quoted(d.name) +
           ",\"description\":" + quoted(d.description) + ",\"facesCamera\":" + boolean(d.facesCamera) +
           ",\"group\":" + boolean(d.group) + ",\"entities\":";
      write(s, d.entities);
      s += "}";
    }
    s += "],\"entities\":";
    write(s, entities);
    return s + "}";
  }
  bool save(const QString& path) const
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return false;
    const std::string s = json();
    // True only if QFile took every byte. The file closes on return, so the caller can open it at
    // once.
    return file.write(s.data(), qint64(s.size())) == qint64(s.size());
  }

  // Escapes quotes and backslashes and passes other bytes on as they are, so the text has to be
  // UTF-8 without control characters.
  static std::string quoted(const std::string& text)
  {
    std::string s = "\"";
    for (char c : text)
    {
      if (c == '"' || c == '\\')
        s += '\\';
      s += c;
    }
    return s + "\"";
  }
  static std::string number(double v)
  {
    char buffer[32];
    // 17 significant digits bring a double back exactly: 0.1 goes out as 0.10000000000000001. The
    // longest finite result, with sign and exponent, has 24 characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
  }

private:
  static std::string boolean(bool b) { return b ? "true" : "false"; }
  static void numbers(std::string& s, const double* v, size_t n)
  {
    s += "[";
    for (size_t i = 0; i < n; ++i)
      s += (i ? "," : "") + number(v[i]);
    s += "]";
  }
  static void uvqs(std::string& s, const char* name, const Uvq& sides)
  {
    // The key starts with a comma because other keys of the face come before it. A corner without
    // coordinates becomes null and is not skipped, so later corners keep their place:
    // [[0,0,1],[1,0,1],null,[0,1,1]].
    if (sides.empty())
      return;
    s += std::string(",\"") + name + "\":[";
    for (size_t l = 0; l < sides.size(); ++l)
    {
      s += l ? ",[" : "[";
      for (size_t c = 0; c < sides[l].size(); ++c)
      {
        if (c)
          s += ",";
        if (sides[l][c].empty())
          s += "null";
        else
          numbers(s, sides[l][c].data(), sides[l][c].size());
      }
      s += "]";
    }
    s += "]";
  }
  static void instances(std::string& s, const std::vector<Instance>& list)
  {
    s += "[";
    for (size_t i = 0; i < list.size(); ++i)
    {
      s += std::string(i ? "," : "") + "{\"definition\":" + std::to_string(list[i].definition) + ",\"transform\":";
      numbers(s, list[i].transform.data(), 16);
      s += ",\"material\":" + std::to_string(list[i].material) + ",\"hidden\":" + boolean(list[i].hidden) + "}";
    }
    s += "]";
  }
  static void write(std::string& s, const Entities& e)
  {
    s += "{\"vertices\":[";
    for (size_t i = 0; i < e.vertices.size(); ++i)
    {
      if (i)
        s += ",";
      numbers(s, e.vertices[i].data(), 3);
    }
    s += "],\"edges\":[";
    for (size_t i = 0; i < e.edges.size(); ++i)
      s += std::string(i ? "," : "") + "{\"v\":[" + std::to_string(e.edges[i].a) + "," + std::to_string(e.edges[i].b) +
           "],\"smooth\":" + boolean(e.edges[i].smooth) + ",\"soft\":" + boolean(e.edges[i].soft) + "}";
    s += "],\"faces\":[";
    for (size_t i = 0; i < e.faces.size(); ++i)
    {
      const Face& f = e.faces[i];
      s += std::string(i ? "," : "") + "{\"loops\":[";
      for (size_t l = 0; l < f.loops.size(); ++l)
      {
        s += l ? ",[" : "[";
        for (size_t c = 0; c < f.loops[l].size(); ++c)
          s += (c ? "," : "") + std::to_string(f.loops[l][c]);
        s += "]";
      }
      s += "],\"front\":" + std::to_string(f.front) + ",\"back\":" + std::to_string(f.back) +
           ",\"hidden\":" + boolean(f.hidden);
      // A normal of any other length, empty included, is left out of the JSON.
      if (f.normal.size() == 3)
      {
        s += ",\"normal\":";
        numbers(s, f.normal.data(), 3);
      }
      uvqs(s, "frontUVQ", f.frontUvq);
      uvqs(s, "backUVQ", f.backUvq);
      s += "}";
    }
    s += "],\"groups\":";
    instances(s, e.groups);
    s += ",\"instances\":";
    instances(s, e.instances);
    s += "}";
  }
};

#endif

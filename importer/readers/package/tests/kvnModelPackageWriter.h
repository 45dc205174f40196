/*
 * Builds package bytes in memory, field by field, in little-endian order. kvnPackageRecord and
 * kvnPackageAssignment hold plain values with usable defaults; a test changes what it needs and
 * passes them to kvnPackageGeometry or kvnPackageAssignments. These put each count ahead of the
 * items it counts and send everything through one kvnPackageBytes. The version number decides
 * which optional fields are written, so one record can be written in several layouts.
 */
#ifndef KVN_MODEL_PACKAGE_WRITER_H
#define KVN_MODEL_PACKAGE_WRITER_H

// Writes model package files for tests (and the fuzz seeds): records of any
// version with their faces, positions, names and instances, and assignment
// files of both forms.
#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <array>
#include <cstring>
#include <vector>

// Each call appends its bytes and returns the same object, so a chain of calls reads in the order
// of the fields in the file.
struct kvnPackageBytes
{
  QByteArray bytes;
  kvnPackageBytes& u32(quint32 v)
  {
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
    return *this;
  }
  kvnPackageBytes& i32(qint32 v) { return u32(quint32(v)); }
  kvnPackageBytes& f64(double v)
  {
    quint64 bits;
    // The double's bit pattern is copied into an integer, which can then be put in little-endian
    // order like the other numbers.
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    bytes.append(b, 8);
    return *this;
  }
  kvnPackageBytes& u8(quint8 v)
  {
    bytes.append(char(v));
    return *this;
  }
  // Strings carry no length, only a closing zero byte, so an empty string takes one byte. A zero
  // inside s would look like its end.
  kvnPackageBytes& str(const QByteArray& s)
  {
    bytes.append(s);
    bytes.append('\0');
    return *this;
  }
};

struct kvnPackageCorner
{
  std::array<double, 3> normal{{0, 0, 1}};
  std::array<double, 3> tex{{0, 0, 0}};
  // Index into the record's positions, written as it stands without a range check.
  quint32 position = 0;
};
using kvnPackageLoop = std::vector<kvnPackageCorner>;
using kvnPackageFace = std::vector<kvnPackageLoop>;

struct kvnPackageInstance
{
  double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column by column
  double scale = 1.0;
  double rotation = 0.0;
};

struct kvnPackageRecord
{
  quint32 version = 112;
  qint32 key1 = 1, key2 = 2, layer = 7;
  std::vector<kvnPackageFace> faces;
  std::vector<std::array<double, 3>> positions;
  QByteArray name1 = "Bench", name2 = "Oak";
  std::vector<kvnPackageInstance> instances;

  void write(kvnPackageBytes& out) const
  {
    // The totals stand before the faces in the file, so they are counted in a pass of their own. A
    // single triangle gives 1 loop and 3 corners.
    quint32 loops = 0, corners = 0;
    for (const kvnPackageFace& f : faces)
      for (const kvnPackageLoop& l : f)
      {
        ++loops;
        corners += quint32(l.size());
      }
    out.u32(version).i32(key1).i32(0).i32(0).i32(key2).i32(layer);
    for (int i = 0; i < 9; ++i)
      out.i32(0);
    out.u32(corners).u32(loops).u32(quint32(positions.size())).u8(0);
    for (const kvnPackageFace& f : faces)
    {
      out.u32(quint32(f.size()));
      for (const kvnPackageLoop& l : f)
      {
        out.u32(quint32(l.size()));
        for (const kvnPackageCorner& c : l)
        {
          for (double v : c.normal)
            out.f64(v);
          for (double v : c.tex)
            out.f64(v);
          out.u32(0).u32(c.position).u32(0);
        }
      }
    }
    for (const auto& p : positions)
      out.f64(p[0]).f64(p[1]).f64(p[2]).u32(0x00FF00);
    out.str(name1);
    if (version >= 108)
      out.str(name2);
    if (version >= 102)
    {
      out.u32(quint32(instances.size()));
      for (const kvnPackageInstance& i : instances)
      {
        for (double v : i.matrix)
          out.f64(v);
        // The size of an instance grows with the version: 128 bytes from 102, 144 from 105, 148
        // from 106 and 152 from 112.
        if (version >= 105)
          out.f64(i.scale).f64(i.rotation);
        if (version >= 106)
          out.i32(0);
        if (version >= 112)
          out.i32(0);
      }
    }
    if (version >= 107)
      out.i32(0);
  }
};

// A record of one triangle (positions 0, 1, 2) in the given version.
inline kvnPackageRecord kvnPackageTriangle(quint32 version = 112)
{
  kvnPackageRecord r;
  r.version = version;
  kvnPackageLoop loop(3);
  for (quint32 i = 0; i < 3; ++i)
    loop[i].position = i;
  r.faces = {{loop}};
  r.positions = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
  return r;
}

inline QByteArray kvnPackageGeometry(const std::vector<kvnPackageRecord>& records)
{
  kvnPackageBytes out;
  out.u32(quint32(records.size()));
  for (const kvnPackageRecord& r : records)
    r.write(out);
  return out.bytes;
}

struct kvnPackageAssignment
{
  QByteArray key, material, back;
};

// version 100000 writes the short form (the name count first).
inline QByteArray kvnPackageAssignments(quint32 version, const std::vector<QByteArray>& names,
                                        const std::vector<kvnPackageAssignment>& assignments)
{
  kvnPackageBytes out;
  // The same limit decides two things: above 100000 the version leads the file, and each
  // assignment ends with 28 further bytes, one integer and three doubles.
  if (version > 100000)
    out.u32(version);
  out.u32(quint32(names.size()));
  for (const QByteArray& n : names)
    out.str(n);
  out.u32(quint32(assignments.size()));
  for (const kvnPackageAssignment& a : assignments)
  {
    out.str(a.key).str(a.material).str(a.back);
    if (version > 100000)
      out.i32(0).f64(0).f64(0).f64(0);
  }
  return out.bytes;
}

#endif

#ifndef FBX_TYPES_H
#define FBX_TYPES_H

// Value types of the FBX scene layer: text, time and matrices.
#include <cstdint>
#include <string>

class FbxString
{
public:
  FbxString() = default;
  FbxString(const char* text) : m_text(text ? text : "") {}
  FbxString(const std::string& text) : m_text(text) {}

  const char* Buffer() const { return m_text.c_str(); }
  operator const char*() const { return m_text.c_str(); }
  const std::string& str() const { return m_text; }
  size_t GetLen() const { return m_text.size(); }
  bool IsEmpty() const { return m_text.empty(); }

  bool operator==(const FbxString& other) const { return m_text == other.m_text; }
  bool operator!=(const FbxString& other) const { return m_text != other.m_text; }
  bool operator<(const FbxString& other) const { return m_text < other.m_text; }

private:
  std::string m_text;  // UTF-8
};

// Signed 64-bit ticks, 141,120,000 per second.
class FbxTime
{
public:
  static constexpr int64_t kTicksPerSecond = 141120000;
  static constexpr int64_t kTicksPerMillisecond = 141120;

  FbxTime(int64_t ticks = 0) : m_ticks(ticks) {}
  int64_t Get() const { return m_ticks; }
  void Set(int64_t ticks) { m_ticks = ticks; }
  // Whole milliseconds, truncated toward zero.
  int64_t GetMilliSeconds() const { return m_ticks / kTicksPerMillisecond; }
  void SetMilliSeconds(int64_t ms) { m_ticks = ms * kTicksPerMillisecond; }
  double GetSecondDouble() const { return double(m_ticks) / double(kTicksPerSecond); }
  void SetSecondDouble(double seconds);

  bool operator==(const FbxTime& o) const { return m_ticks == o.m_ticks; }
  bool operator!=(const FbxTime& o) const { return m_ticks != o.m_ticks; }
  bool operator<(const FbxTime& o) const { return m_ticks < o.m_ticks; }

private:
  int64_t m_ticks;
};

struct FbxTimeSpan
{
  FbxTime start;
  FbxTime stop;
  FbxTime GetStart() const { return start; }
  FbxTime GetStop() const { return stop; }
  FbxTime GetDuration() const { return FbxTime(stop.Get() - start.Get()); }
};

struct FbxVector4
{
  double data[4] = {0.0, 0.0, 0.0, 0.0};
  FbxVector4() = default;
  FbxVector4(double x, double y, double z, double w = 0.0) : data{x, y, z, w} {}
  double& operator[](int i) { return data[i]; }
  double operator[](int i) const { return data[i]; }
  bool operator==(const FbxVector4& o) const
  {
    return data[0] == o.data[0] && data[1] == o.data[1] && data[2] == o.data[2] && data[3] == o.data[3];
  }
};

struct FbxVector2
{
  double data[2] = {0.0, 0.0};
  FbxVector2() = default;
  FbxVector2(double u, double v) : data{u, v} {}
  double& operator[](int i) { return data[i]; }
  double operator[](int i) const { return data[i]; }
};

// 4 x 4 doubles, row major, for row vectors: a point p maps to p * M, the
// translation is row 3, and a node's global matrix is local * parentGlobal.
class FbxAMatrix
{
public:
  FbxAMatrix();  // identity
  double Get(int row, int column) const { return m[row][column]; }
  void Set(int row, int column, double value) { m[row][column] = value; }
  double* operator[](int row) { return m[row]; }
  const double* operator[](int row) const { return m[row]; }

  FbxAMatrix operator*(const FbxAMatrix& other) const;
  FbxAMatrix Transpose() const;
  // The full 4 x 4 inverse; the identity for a singular matrix.
  FbxAMatrix Inverse() const;
  bool IsIdentity(double tolerance = 1e-12) const;
  FbxVector4 GetT() const { return FbxVector4(m[3][0], m[3][1], m[3][2], 1.0); }
  // Point (x, y, z, 1) times the matrix.
  FbxVector4 MultT(const FbxVector4& point) const;
  // The 4-vector (x, y, z, w) times the matrix.
  FbxVector4 MultFull(const FbxVector4& v) const;
  static FbxAMatrix scaling(double s);

  bool operator==(const FbxAMatrix& other) const;

private:
  double m[4][4];
};

#endif

#ifndef OD_GE_TOL_H
#define OD_GE_TOL_H

// Tolerance record: points closer than equalPoint are the same point, vectors
// whose difference is shorter than equalVector are the same vector.
class OdGeTol
{
public:
  explicit OdGeTol(double t = 1.e-10) : m_equalPoint(t), m_equalVector(t) {}
  OdGeTol(double pointTol, double vectorTol) : m_equalPoint(pointTol), m_equalVector(vectorTol) {}

  double equalPoint() const { return m_equalPoint; }
  double equalVector() const { return m_equalVector; }
  void setEqualPoint(double val) { m_equalPoint = val; }
  void setEqualVector(double val) { m_equalVector = val; }

private:
  double m_equalPoint;
  double m_equalVector;
};

#endif

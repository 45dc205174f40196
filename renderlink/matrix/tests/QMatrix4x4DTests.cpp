/*
 * Checks the double-precision QMatrix4x4D against Qt's single-precision QMatrix4x4 and against
 * values worked out by hand. The comparing tests run the same calls on both members of a Pair,
 * starting from the builders in flagClasses(), and judge the elements with expectNear. The other
 * tests pin down flags, exact sines, degenerate input, rounding, stream bytes and debug text. Each
 * random generator has a fixed seed, so a draw added in the middle of a test changes every input
 * drawn after it.
 */
#include "QMatrix4x4D.h"

#include <QBuffer>
#include <QDataStream>
#include <QDebug>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// The tests reach projectedRotate only through this forwarder. It stands outside the unnamed
// namespace, so it is a class that other translation units can name.
class QMatrix4x4DAccess
{
public:
  static void projectedRotate(QMatrix4x4D& m, double angle, double x, double y, double z)
  {
    m.projectedRotate(angle, x, y, z);
  }
};

namespace
{
// Within single precision of Qt's result, relative to the magnitudes involved.
bool near(double ours, float qts, double scale = 1.0)
{
  // The allowed error never falls below 2e-4 and grows with the larger of our value and the scale:
  // at scale 50 it is 0.01. A NaN on either side fails, because a comparison with NaN is false.
  return std::fabs(ours - double(qts)) <= 2e-4 * std::max({1.0, std::fabs(ours), scale});
}

void expectNear(const QMatrix4x4D& ours, const QMatrix4x4& qts)
{
  // The largest element of Qt's matrix sets the tolerance for all sixteen. A small element left
  // over when large ones cancel carries the rounding error of the large ones, so judging it by its
  // own size would be too strict.
  double scale = 0;
  for (int i = 0; i < 16; ++i)
    scale = std::max(scale, std::fabs(double(qts.constData()[i])));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_TRUE(near(ours(r, c), qts(r, c), scale)) << r << "," << c << ": " << ours(r, c) << " vs " << qts(r, c);
}

// The same sequence of operations on both matrices.
struct Pair
{
  // Both members start as the identity. Whatever is done to one has to be done to the other with
  // the same arguments, or the comparison means nothing.
  QMatrix4x4D d;
  QMatrix4x4 f;
};

struct FlagClass
{
  const char* name;
  // The exact value flags() has to return after build, not merely a subset or superset of it.
  int flags;
  std::function<void(Pair&, QRandomGenerator&)> build;
};

// Returns a float so that both matrices receive the same number; a double would be rounded on Qt's
// side alone. A draw of 0.25 with the default range gives -3 + 6 * 0.25 = -1.5.
float rnd(QRandomGenerator& g, double lo = -3.0, double hi = 3.0)
{
  return float(lo + (hi - lo) * g.generateDouble());
}

const std::vector<FlagClass>& flagClasses()
{
  // Built once and shared. The order counts: AgreesWithQtForEveryFlagClass picks the second
  // operand by index, and every test that loops over the table draws its random numbers in this
  // order.
  static const std::vector<FlagClass> classes = {
    {"Identity", QMatrix4x4D::Identity, [](Pair&, QRandomGenerator&) {}},
    {"Translation", QMatrix4x4D::Translation,
     [](Pair& p, QRandomGenerator& g) {
       // Separate declarators are evaluated from left to right, so x, y and z take their draws in
       // a fixed order.
       const float x = rnd(g), y = rnd(g), z = rnd(g);
       p.d.translate(x, y, z);
       p.f.translate(x, y, z);
     }},
    {"TranslationScale", QMatrix4x4D::Translation | QMatrix4x4D::Scale,
     [](Pair& p, QRandomGenerator& g) {
       // Both factors stay at least 0.5 away from zero, which keeps the matrix invertible for the
       // inversion checks. The negative t also mirrors the y axis.
       const float x = rnd(g), y = rnd(g), z = rnd(g), s = rnd(g, 0.5, 2.0), t = rnd(g, -2.0, -0.5);
       p.d.translate(x, y, z);
       p.f.translate(x, y, z);
       p.d.scale(s, t, s);
       p.f.scale(s, t, s);
     }},
    {"Rotation2D", QMatrix4x4D::Translation | QMatrix4x4D::Rotation2D,
     [](Pair& p, QRandomGenerator& g) {
       // Only x and y are moved and the axis is exactly z, which is what keeps the flags at
       // Rotation2D instead of Rotation.
       const float a = rnd(g, -180, 180), x = rnd(g);
       p.d.translate(x, x);
       p.f.translate(x, x);
       p.d.rotate(a, 0, 0, 1);
       p.f.rotate(a, 0, 0, 1);
     }},
    {"Rotation", QMatrix4x4D::Translation | QMatrix4x4D::Rotation,
     [](Pair& p, QRandomGenerator& g) {
       const float a = rnd(g, -180, 180), x = rnd(g), y = rnd(g), z = rnd(g);
       // The axis components serve as the offset too, in reverse order, so the offset is in
       // general not parallel to the axis.
       p.d.translate(z, y, x);
       p.f.translate(z, y, x);
       p.d.rotate(a, x, y, z);
       p.f.rotate(a, x, y, z);
     }},
    {"Affine", QMatrix4x4D::Translation | QMatrix4x4D::Scale | QMatrix4x4D::Rotation,
     [](Pair& p, QRandomGenerator& g) {
       const float a = rnd(g, -180, 180), x = rnd(g), y = rnd(g), z = rnd(g);
       // Each call multiplies from the right, so the translation that comes last is itself scaled
       // and rotated. That fills the last column with mixed terms, unlike the classes that
       // translate first.
       p.d.rotate(a, x, y, z);
       p.f.rotate(a, x, y, z);
       p.d.scale(1.5, 0.5, 2.0);
       p.f.scale(1.5, 0.5, 2.0);
       p.d.translate(x, y, z);
       p.f.translate(x, y, z);
     }},
    {"General", QMatrix4x4D::General,
     [](Pair& p, QRandomGenerator& g) {
       const float a = rnd(g, -180, 180), x = rnd(g), y = rnd(g), z = rnd(g);
       // The perspective comes first and makes the matrix General; the rotation and translation
       // after it must leave that flag as it is.
       p.d.perspective(50.0, 1.3, 0.5, 40.0);
       p.f.perspective(50.0, 1.3, 0.5, 40.0);
       p.d.rotate(a, x, y, z);
       p.f.rotate(a, x, y, z);
       p.d.translate(x, y, z);
       p.f.translate(x, y, z);
     }},
  };
  return classes;
}

Pair makePair(const FlagClass& c, QRandomGenerator& g)
{
  Pair p;
  c.build(p, g);
  return p;
}
} // namespace

TEST(QMatrix4x4DTest, AgreesWithQtForEveryFlagClass)
{
  // The fixed seed makes a failure repeatable; the class name in the trace and the order of the
  // draws lead back to the inputs.
  QRandomGenerator g(7);
  for (const FlagClass& c : flagClasses()) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 8; ++round) {
      const Pair a = makePair(c, g);
      // The second operand walks through the classes while the first keeps its own: round 2 takes
      // TranslationScale, and round 7 wraps around the seven entries to Identity. Products and
      // sums thus meet every combination of classes.
      const Pair b = makePair(flagClasses()[size_t(round) % flagClasses().size()], g);
      EXPECT_EQ(a.d.flags(), c.flags);
      expectNear(a.d, a.f);
      expectNear(a.d * b.d, a.f * b.f);
      QMatrix4x4D prod = a.d;
      prod *= b.d;
      expectNear(prod, a.f * b.f);
      // A product claims the flags of both factors joined, even where the elements happen to
      // cancel. Translation times Rotation2D, for example, has to report both bits.
      EXPECT_EQ(prod.flags(), a.d.flags() | b.d.flags());
      expectNear(a.d + b.d, a.f + b.f);
      expectNear(a.d - b.d, a.f - b.f);
      expectNear(-a.d, -a.f);
      expectNear(a.d * 2.5, a.f * 2.5f);
      expectNear(2.5 * a.d, 2.5f * a.f);
      expectNear(a.d / 4.0, a.f / 4.0f);
      expectNear(a.d.transposed(), a.f.transposed());

      bool okD = false, okF = false;
      const QMatrix4x4D invD = a.d.inverted(&okD);
      expectNear(invD, a.f.inverted(&okF));
      EXPECT_EQ(okD, okF);
      // Inverting keeps the class of the source: the inverse of a translation is a translation,
      // and so on for the others.
      EXPECT_EQ(invD.flags(), a.d.flags());
      EXPECT_TRUE(near(a.d.determinant(), float(a.f.determinant())));
      const QMatrix3x3D nD = a.d.normalMatrix();
      const QMatrix3x3 nF = a.f.normalMatrix();
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
          EXPECT_TRUE(near(nD(r, col), nF(r, col))) << r << "," << col;

      // The order in which function arguments are evaluated is left to the compiler, so the
      // components may be drawn in another order elsewhere. Both matrices map the same v, so the
      // comparison is not affected.
      const QVector3D v(rnd(g), rnd(g), rnd(g));
      const QVector4D v4(rnd(g), rnd(g), rnd(g), rnd(g));
      const QPointF pf(rnd(g, -50, 50), rnd(g, -50, 50));
      const QPoint pi(int(rnd(g, -50, 50)), int(rnd(g, -50, 50)));
      EXPECT_LT((a.d.map(v) - a.f.map(v)).length(), 1e-3f);
      EXPECT_LT((a.d * v - a.f * v).length(), 1e-3f);
      EXPECT_LT((v * a.d - v * a.f).length(), 1e-3f);
      EXPECT_LT((a.d.mapVector(v) - a.f.mapVector(v)).length(), 1e-3f);
      EXPECT_LT((a.d.map(v4) - a.f.map(v4)).length(), 1e-3f);
      EXPECT_LT((v4 * a.d - v4 * a.f).length(), 1e-3f);
      EXPECT_LT(QLineF(a.d.map(pf), a.f.map(pf)).length(), 1e-3);
      // A coordinate close to a half can round to neighbouring integers in the two precisions. One
      // unit for x and one for y gives the 2.
      EXPECT_LE((a.d.map(pi) - a.f.map(pi)).manhattanLength(), 2);
      // The negative height hands mapRect a rectangle that is not normalised, so the corners have
      // to be put in order after mapping.
      const QRectF rf(pf, QSizeF(3.5, -2.0));
      const QRectF mrD = a.d.mapRect(rf), mrF = a.f.mapRect(rf);
      EXPECT_LT(QLineF(mrD.topLeft(), mrF.topLeft()).length() + QLineF(mrD.bottomRight(), mrF.bottomRight()).length(),
                1e-3);
      const QRect ri(pi, QSize(7, 5));
      const QRect miD = a.d.mapRect(ri), miF = a.f.mapRect(ri);
      // One unit of rounding difference each for left, top, width and height.
      EXPECT_LE((miD.topLeft() - miF.topLeft()).manhattanLength() + std::abs(miD.width() - miF.width()) +
                  std::abs(miD.height() - miF.height()),
                4);

      const QTransform tD = a.d.toTransform(), tF = a.f.toTransform();
      const QTransform pD = a.d.toTransform(1024.0), pF = a.f.toTransform(1024.0f);
      // Each pair holds our result and Qt's for the same distance, the first without an argument
      // and the second with 1024.
      for (const auto& t : {std::make_pair(tD, tF), std::make_pair(pD, pF)}) {
        EXPECT_TRUE(near(t.first.m11(), float(t.second.m11())) && near(t.first.m13(), float(t.second.m13())) &&
                    near(t.first.m23(), float(t.second.m23())) && near(t.first.m33(), float(t.second.m33())) &&
                    near(t.first.dx(), float(t.second.dx())) && near(t.first.dy(), float(t.second.dy())));
      }
      // Qt marks toAffine as deprecated; the warning is silenced for these two checks only.
      QT_WARNING_PUSH
      QT_WARNING_DISABLE_DEPRECATED
      EXPECT_TRUE(near(a.d.toAffine().m21(), float(a.f.toAffine().m21())));
      EXPECT_TRUE(near(a.d.toAffine().dy(), float(a.f.toAffine().dy())));
      QT_WARNING_POP
      expectNear(QMatrix4x4D(tD), QMatrix4x4(tF));

      expectNear(QMatrix4x4D::fromQMatrix(a.f), a.f);
      const QMatrix4x4 single = a.d.asQMatrix();
      for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
          // Exact equality is meant here: narrowing has to be a plain cast of each element to
          // float, with no arithmetic in between.
          EXPECT_EQ(single(r, col), float(a.d(r, col)));
          // A trip through float costs about 6e-8 of the value, well inside the 1e-6 allowed.
          EXPECT_NEAR(QMatrix4x4D::fromQMatrix(single)(r, col), a.d(r, col), 1e-6 * std::max(1.0, std::fabs(a.d(r, col))));
        }
      // The variant has to hold Qt's own matrix type, so that code which only knows QMatrix4x4 can
      // read it.
      const QVariant var = a.d;
      EXPECT_EQ(var.userType(), QMetaType::QMatrix4x4);
      expectNear(a.d, var.value<QMatrix4x4>());

      double rows[16];
      a.d.copyDataTo(rows);
      QMatrix4x4D fromRows(rows);
      // Equality looks at the elements alone: fromRows is General here while a.d carries the flags
      // of its class, and the two still compare equal. The check also shows that copyDataTo and
      // the constructor use the same element order.
      EXPECT_EQ(fromRows, a.d);
      EXPECT_EQ(fromRows.flags(), QMatrix4x4D::General);
      fromRows.optimize();
      QMatrix4x4 qOpt = a.f;
      qOpt.optimize();
      // After optimize() the Identity flag has to appear exactly when Qt also sees an identity,
      // here for matrices whose flags had to be worked out from bare numbers.
      EXPECT_EQ(fromRows.flags() == QMatrix4x4D::Identity, qOpt.isIdentity());
    }
  }
}

TEST(QMatrix4x4DTest, TransformsAgreeWithQt)
{
  QRandomGenerator g(11);
  using Op = std::function<void(QMatrix4x4D&, QMatrix4x4&)>;
  // Every operation is applied on top of every flag class, so shortcuts chosen by the flags a
  // matrix already has are reached as well as those for a fresh identity. The same literal
  // arguments go to both matrices.
  const std::vector<std::pair<const char*, Op>> ops = {
    {"scale3", [](QMatrix4x4D& d, QMatrix4x4& f) { d.scale(2, -3, 0.5); f.scale(2, -3, 0.5); }},
    {"scale2", [](QMatrix4x4D& d, QMatrix4x4& f) { d.scale(2, -3); f.scale(2, -3); }},
    {"scale1", [](QMatrix4x4D& d, QMatrix4x4& f) { d.scale(1.5); f.scale(1.5); }},
    {"scaleV", [](QMatrix4x4D& d, QMatrix4x4& f) { d.scale(QVector3D(1, 2, 3)); f.scale(QVector3D(1, 2, 3)); }},
    {"translate2", [](QMatrix4x4D& d, QMatrix4x4& f) { d.translate(4, -1); f.translate(4, -1); }},
    {"translateV",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.translate(QVector3D(1, 2, 3)); f.translate(QVector3D(1, 2, 3)); }},
    {"rotateX", [](QMatrix4x4D& d, QMatrix4x4& f) { d.rotate(33, -1, 0, 0); f.rotate(33, -1, 0, 0); }},
    {"rotateY", [](QMatrix4x4D& d, QMatrix4x4& f) { d.rotate(-71, 0, 2, 0); f.rotate(-71, 0, 2, 0); }},
    {"rotateZ", [](QMatrix4x4D& d, QMatrix4x4& f) { d.rotate(270, 0, 0, -1); f.rotate(270, 0, 0, -1); }},
    {"rotateAxis",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.rotate(25, QVector3D(1, 2, 3)); f.rotate(25, QVector3D(1, 2, 3)); }},
    {"quaternion",
     [](QMatrix4x4D& d, QMatrix4x4& f) {
       const QQuaternion q = QQuaternion::fromAxisAndAngle(1, -1, 2, 40);
       d.rotate(q);
       f.rotate(q);
     }},
    {"ortho", [](QMatrix4x4D& d, QMatrix4x4& f) { d.ortho(-2, 3, -1, 4, 0.5, 9); f.ortho(-2, 3, -1, 4, 0.5, 9); }},
    {"orthoRect",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.ortho(QRect(1, 2, 30, 40)); f.ortho(QRect(1, 2, 30, 40)); }},
    {"orthoRectF",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.ortho(QRectF(1, 2, 3.5, 4)); f.ortho(QRectF(1, 2, 3.5, 4)); }},
    {"frustum",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.frustum(-1, 2, -1, 1, 1, 20); f.frustum(-1, 2, -1, 1, 1, 20); }},
    {"perspective",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.perspective(60, 1.5, 0.1, 100); f.perspective(60, 1.5, 0.1, 100); }},
    {"lookAt",
     [](QMatrix4x4D& d, QMatrix4x4& f) {
       d.lookAt(QVector3D(1, 2, 3), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
       f.lookAt(QVector3D(1, 2, 3), QVector3D(0, 0, 0), QVector3D(0, 0, 1));
     }},
    {"viewport",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.viewport(10, 20, 640, 480, 0, 1); f.viewport(10, 20, 640, 480, 0, 1); }},
    {"viewportRect",
     [](QMatrix4x4D& d, QMatrix4x4& f) { d.viewport(QRectF(0, 0, 64, 48)); f.viewport(QRectF(0, 0, 64, 48)); }},
    {"flip", [](QMatrix4x4D& d, QMatrix4x4& f) { d.flipCoordinates(); f.flipCoordinates(); }},
  };
  for (const FlagClass& c : flagClasses())
    for (const auto& op : ops) {
      SCOPED_TRACE(std::string(c.name) + " " + op.first);
      Pair p = makePair(c, g);
      op.second(p.d, p.f);
      expectNear(p.d, p.f);
      // The flags stay a claim of at least what the elements need; a claimed
      // rotation covers the 2D one and the rounding of single-precision axes.
      QMatrix4x4D tight = p.d;
      // Works out the flags from the elements alone, on a copy, because p.d has to keep the flags
      // it claims.
      tight.optimize();
      int claimed = p.d.flags();
      if (claimed & QMatrix4x4D::Rotation)
        claimed |= QMatrix4x4D::Rotation2D | QMatrix4x4D::Scale;
      // Bits that the elements need but the matrix does not claim must be none. Claiming
      // Translation while the elements also need Scale fails; claiming Scale for a factor that
      // came out as 1 passes, as that costs speed and not correctness.
      EXPECT_EQ(tight.flags() & ~claimed, 0) << p.d.flags() << " " << tight.flags();
    }
}

TEST(QMatrix4x4DTest, RotationRules)
{
  QMatrix4x4D rotated;
  rotated.rotate(90, 0, 0, 1);
  // Reading goes through a const reference, because element access on a non-const matrix turns the
  // flags to General and would spoil the flag check below.
  const QMatrix4x4D& m = rotated;
  EXPECT_EQ(m(0, 0), 0.0);
  EXPECT_EQ(m(0, 1), -1.0);
  EXPECT_EQ(m(1, 0), 1.0);
  EXPECT_EQ(m(1, 1), 0.0);
  EXPECT_EQ(m.flags(), QMatrix4x4D::Rotation2D);

  struct Case
  {
    double angle, x, y, z;
    // The sine and cosine expected without any rounding. For 270 degrees about z the sine is -1;
    // for -90 degrees about -z the two signs cancel and it is 1.
    double s, c;
    int flags;
  };
  // Exact sines at the special angles; a negative axis negates the sine.
  const Case cases[] = {
    {90, 1, 0, 0, 1, 0, QMatrix4x4D::Rotation},      {-270, 0, 1, 0, 1, 0, QMatrix4x4D::Rotation},
    {270, 0, 0, 1, -1, 0, QMatrix4x4D::Rotation2D},  {-90, 0, 0, -1, 1, 0, QMatrix4x4D::Rotation2D},
    {180, 0, -2, 0, 0, -1, QMatrix4x4D::Rotation},   {-180, -1, 0, 0, 0, -1, QMatrix4x4D::Rotation},
    {90, -3, 0, 0, -1, 0, QMatrix4x4D::Rotation},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    QMatrix4x4D rm;
    rm.rotate(k.angle, k.x, k.y, k.z);
    const QMatrix4x4D& r = rm;
    EXPECT_EQ(r.flags(), k.flags);
    // The two affected axes follow the cycle x, y, z: an x axis gives (1, 2), y gives (2, 0) and z
    // gives (0, 1). For y the sine is therefore expected at (0, 2) and its negative at (2, 0).
    const int a = k.x != 0 ? 1 : k.y != 0 ? 2 : 0; // first affected column
    const int b = k.x != 0 ? 2 : k.y != 0 ? 0 : 1;
    EXPECT_EQ(r(a, a), k.c);
    EXPECT_EQ(r(b, a), k.s);
    EXPECT_EQ(r(a, b), -k.s);
  }

  QMatrix4x4D zero;
  zero.translate(1, 2, 3);
  const QMatrix4x4D before = zero;
  // An angle of zero returns early. Without that the elements would stay equal, but the flags
  // would gain Rotation and later operations would take a slower path.
  zero.rotate(0, 1, 1, 1);
  EXPECT_EQ(zero, before);
  EXPECT_EQ(zero.flags(), QMatrix4x4D::Translation);
}

TEST(QMatrix4x4DTest, ProjectedRotate)
{
  // The distance of the projection plane is 1024. The fourth row is expected to hold the negated
  // third row of the plain rotation divided by it, while the third row and column stay those of
  // the identity.
  const double inv = 1.0 / 1024.0;
  QMatrix4x4D z;
  QMatrix4x4DAccess::projectedRotate(z, 90, 0, 0, 1);
  // The flags are read before the elements, since z is not const and reading an element would set
  // them to General. A turn about z has no depth, so nothing is projected and Rotation2D remains.
  EXPECT_EQ(z.flags(), QMatrix4x4D::Rotation2D);
  EXPECT_EQ(z(0, 1), -1.0);

  QMatrix4x4D x;
  QMatrix4x4DAccess::projectedRotate(x, 90, 1, 0, 0);
  EXPECT_EQ(x.flags(), QMatrix4x4D::General);
  EXPECT_EQ(x(1, 1), 0.0);
  // A quarter turn about x has 1 at (2, 1) of the plain rotation, which becomes -1/1024 in the
  // fourth row.
  EXPECT_EQ(x(3, 1), -inv);

  QMatrix4x4D y;
  QMatrix4x4DAccess::projectedRotate(y, -90, 0, -1, 0);
  EXPECT_EQ(y(0, 0), 0.0);
  // The two negative signs make this a quarter turn about +y. The plain rotation has -1 at (2, 0),
  // hence +1/1024 here.
  EXPECT_EQ(y(3, 0), inv);

  QMatrix4x4D any;
  QMatrix4x4DAccess::projectedRotate(any, 30, 1, 1, 1);
  // The axis (1, 1, 1) has to be normalised first, which makes each of its components n.
  const double n = 1.0 / std::sqrt(3.0), c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  EXPECT_EQ(any.flags(), QMatrix4x4D::General);
  EXPECT_NEAR(any(0, 0), n * n * (1 - c) + c, 1e-12);
  EXPECT_NEAR(any(3, 0), -(n * n * (1 - c) - n * s) * inv, 1e-15);
  EXPECT_NEAR(any(3, 1), -(n * n * (1 - c) + n * s) * inv, 1e-15);
  EXPECT_EQ(any(2, 2), 1.0);
  EXPECT_EQ(any(0, 2), 0.0);
}

TEST(QMatrix4x4DTest, DegenerateProjectionsChangeNothing)
{
  // The base is a translation rather than the identity, so an operation that wrongly resets the
  // matrix is caught as well as one that multiplies something in.
  QMatrix4x4D base;
  base.translate(1, 2, 3);
  // Each entry has an empty extent or a zero that would lead to a division by zero: equal left and
  // right, bottom and top, or near and far planes, a zero aspect ratio or angle, and an eye placed
  // on its centre.
  const std::vector<std::function<void(QMatrix4x4D&)>> ops = {
    [](QMatrix4x4D& m) { m.ortho(0, 0, 0, 1, -1, 1); },      [](QMatrix4x4D& m) { m.ortho(0, 1, 2, 2, -1, 1); },
    [](QMatrix4x4D& m) { m.ortho(0, 1, 0, 1, 3, 3); },       [](QMatrix4x4D& m) { m.frustum(1, 1, 0, 1, 1, 2); },
    [](QMatrix4x4D& m) { m.frustum(0, 1, 0, 1, 2, 2); },     [](QMatrix4x4D& m) { m.perspective(45, 1, 2, 2); },
    [](QMatrix4x4D& m) { m.perspective(45, 0, 1, 2); },      [](QMatrix4x4D& m) { m.perspective(0, 1, 1, 2); },
    [](QMatrix4x4D& m) { m.lookAt(QVector3D(1, 1, 1), QVector3D(1, 1, 1), QVector3D(0, 1, 0)); },
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    QMatrix4x4D m = base;
    ops[i](m);
    EXPECT_EQ(m, base) << i;
    EXPECT_EQ(m.flags(), QMatrix4x4D::Translation) << i;
  }
}

TEST(QMatrix4x4DTest, InversionByFlagClassAndZeroDeterminant)
{
  QRandomGenerator g(3);
  for (const FlagClass& c : flagClasses()) {
    const Pair p = makePair(c, g);
    bool ok = false;
    // The product with the inverse is held to 1e-12, far tighter than a comparison with Qt's
    // floats would allow.
    const QMatrix4x4D product = p.d * p.d.inverted(&ok);
    EXPECT_TRUE(ok) << c.name;
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col)
        EXPECT_NEAR(product(r, col), r == col ? 1.0 : 0.0, 1e-12) << c.name;
  }
  struct Case
  {
    const char* name;
    std::function<void(QMatrix4x4D&)> make;
  };
  // In the general case the second row is twice the first, so the determinant is exactly zero. The
  // two others lose a dimension through a zero scale factor, one with and one without a rotation.
  const Case singular[] = {
    {"zero scale", [](QMatrix4x4D& m) { m.scale(1, 0, 1); }},
    {"zero scale rotated", [](QMatrix4x4D& m) { m.rotate(30, 1, 2, 3); m.scale(2, 1, 0); }},
    {"general", [](QMatrix4x4D& m) { m = QMatrix4x4D(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 1, 1, 1); }},
  };
  for (const Case& k : singular) {
    QMatrix4x4D m;
    k.make(m);
    // Starts as true, so the check fails if inverted() leaves the flag unwritten.
    bool ok = true;
    const QMatrix4x4D inv = m.inverted(&ok);
    EXPECT_FALSE(ok) << k.name;
    // A matrix without an inverse gives the identity, flags included, and ok is the only sign that
    // tells it from a real result.
    EXPECT_EQ(inv, QMatrix4x4D()) << k.name;
    EXPECT_EQ(inv.flags(), QMatrix4x4D::Identity) << k.name;
  }
  // Doubles keep what single precision loses.
  QMatrix4x4D fine;
  fine.scale(1e-5);
  fine.translate(123456.789, 0, 0);
  const QMatrix4x4D fineInverse = fine.inverted();
  // The offset stored is 1e-5 * 123456.789 = 1.23456789, and inverting divides it by 1e-5 again.
  // Floats of that size are about 0.008 apart, so they could not come within 1e-9.
  EXPECT_NEAR(fineInverse(0, 3), -123456.789, 1e-9);
}

TEST(QMatrix4x4DTest, OptimizePerFlagClass)
{
  // Sine and cosine of 45 degrees; a column made of two of these has length one, so it needs no
  // Scale flag.
  const double r45 = std::sqrt(0.5);
  struct Case
  {
    const char* name;
    QMatrix4x4D m;
    int flags;
  };
  // The constructor takes rows, so the 5 in the translation case is the x offset. Multiplying one
  // entry of a rotation makes its column longer than one, which adds Scale. A rotation outside the
  // z plane sets Rotation2D together with Rotation, whereas rotate() claims Rotation alone. A
  // single entry in the bottom row is enough for General.
  const Case cases[] = {
    {"identity", QMatrix4x4D(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), QMatrix4x4D::Identity},
    {"translation", QMatrix4x4D(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), QMatrix4x4D::Translation},
    {"scale", QMatrix4x4D(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), QMatrix4x4D::Scale},
    {"rotation2D", QMatrix4x4D(r45, -r45, 0, 0, r45, r45, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), QMatrix4x4D::Rotation2D},
    {"scaled 2D", QMatrix4x4D(2 * r45, -r45, 0, 1, r45, r45, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1),
     QMatrix4x4D::Translation | QMatrix4x4D::Scale | QMatrix4x4D::Rotation2D},
    {"rotation", QMatrix4x4D(1, 0, 0, 0, 0, r45, -r45, 0, 0, r45, r45, 0, 0, 0, 0, 1),
     QMatrix4x4D::Rotation2D | QMatrix4x4D::Rotation},
    {"scaled rotation", QMatrix4x4D(1, 0, 0, 0, 0, r45, -r45, 0, 0, r45, 3 * r45, 0, 0, 0, 0, 1),
     QMatrix4x4D::Scale | QMatrix4x4D::Rotation2D | QMatrix4x4D::Rotation},
    {"perspective", QMatrix4x4D(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1), QMatrix4x4D::General},
  };
  for (const Case& k : cases) {
    QMatrix4x4D m = k.m;
    m.optimize();
    EXPECT_EQ(m.flags(), k.flags) << k.name;
  }
}

TEST(QMatrix4x4DTest, RoundingAndRectangles)
{
  struct Case
  {
    double tx;
    int x;
  };
  // Halves go upward for both signs.
  const Case cases[] = {{2.5, 3}, {-2.5, -2}, {1.4, 1}, {-1.6, -2}, {-0.5, 0}, {0.5, 1}};
  // The rule is floor(x + 0.5): -2.5 gives floor(-2.0) = -2 and -1.6 gives floor(-1.1) = -2.
  // Points and rectangles have to follow the same rule, or a mapped rectangle would drift from its
  // mapped corner.
  for (const Case& k : cases) {
    QMatrix4x4D m;
    m.translate(k.tx, 0);
    EXPECT_EQ(m.map(QPoint(0, 0)).x(), k.x) << k.tx;
    EXPECT_EQ(m.mapRect(QRect(0, 0, 1, 1)).x(), k.x) << k.tx;
  }
  QMatrix4x4D s;
  s.scale(-2, 3);
  s.translate(1, 1);
  // The matrix maps x to -2(x + 1) and y to 3(y + 1). The x range 0 to 4 becomes -2 to -10 and the
  // y range 0 to -2 becomes 3 to -3, so the ordered result starts at (-10, -3) and measures 8 by
  // 6.
  EXPECT_EQ(s.mapRect(QRect(0, 0, 4, -2)), QRect(-10, -3, 8, 6));
  EXPECT_EQ(s.mapRect(QRectF(0, 0, 4, -2)), QRectF(-10, -3, 8, 6));
  QMatrix4x4D r;
  r.rotate(90, 0, 0, 1);
  // A quarter turn sends (x, y) to (-y, x). The ranges 1 to 4 and 2 to 6 become -6 to -2 and 1 to
  // 4, and width and height change places.
  EXPECT_EQ(r.mapRect(QRect(1, 2, 3, 4)), QRect(-6, 1, 4, 3));
}

TEST(QMatrix4x4DTest, TransformDistances)
{
  QMatrix4x4D m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const QTransform flat = m.toTransform();
  // Without a distance the third row and column are dropped. QTransform multiplies row vectors, so
  // the columns 1, 5, 13 and 2, 6, 14 and 4, 8, 16 turn up as its rows.
  EXPECT_EQ(flat, QTransform(1, 5, 13, 2, 6, 14, 4, 8, 16));
  // Zero means no projection, not a division by zero.
  EXPECT_EQ(m.toTransform(0.0), flat);
  EXPECT_EQ(m.toTransform(1024.0), QTransform(1, 5, 13 - 9 / 1024.0, 2, 6, 14 - 10 / 1024.0, 4, 8, 16 - 12 / 1024.0));
  // The third row divided by the distance is taken from the fourth: 9 / 2 = 4.5, 10 / 2 = 5 and 12
  // / 2 = 6.
  EXPECT_EQ(m.toTransform(2.0), QTransform(1, 5, 13 - 4.5, 2, 6, 14 - 5, 4, 8, 16 - 6));
  EXPECT_EQ(QMatrix4x4D(flat).toTransform(), flat);
}

TEST(QMatrix4x4DTest, StreamLayoutIsQtsAndReadOptimises)
{
  QMatrix4x4D d;
  d.translate(1.25, -2, 3);
  // Writes the value that is already there. Only the flags change, so the Translation found after
  // reading back can come from nowhere but the elements.
  d(0, 0) = 1.0; // flags now General
  QMatrix4x4 f;
  f.translate(1.25, -2, 3);
  QByteArray ours, qts;
  {
    // The inner scope ends both writing streams before their bytes are compared.
    QDataStream a(&ours, QIODevice::WriteOnly), b(&qts, QIODevice::WriteOnly);
    a << d;
    b << f;
  }
  EXPECT_EQ(ours, qts);
  // Qt's stream writes floats as doubles by default, so both matrices take 8 bytes for each
  // element. The offsets used are exact in single precision, which is why the bytes can match.
  EXPECT_EQ(ours.size(), 16 * 8);
  QDataStream in(ours);
  // Left uninitialised on purpose: every element has to come from the stream.
  QMatrix4x4D back(Qt::Uninitialized);
  in >> back;
  EXPECT_EQ(in.status(), QDataStream::Ok);
  EXPECT_EQ(back, d);
  EXPECT_EQ(back.flags(), QMatrix4x4D::Translation);

  // Five values hold the first row 1, 0, 0, 1.25 and the 0 at (1, 0); the sixth read runs past the
  // end.
  QDataStream shortIn(ours.left(5 * 8));
  QMatrix4x4D cut;
  shortIn >> cut;
  EXPECT_EQ(shortIn.status(), QDataStream::ReadPastEnd);
  EXPECT_EQ(cut(1, 0), 0.0);
  EXPECT_EQ(cut(0, 3), 1.25);
  EXPECT_EQ(cut.flags(), QMatrix4x4D::General);
}

TEST(QMatrix4x4DTest, DebugTextHasQtsForm)
{
  QMatrix4x4D d;
  d.translate(1, 2, 3);
  d.scale(2);
  QMatrix4x4 f;
  f.translate(1, 2, 3);
  f.scale(2);
  QString ours, qts;
  // The temporary QDebug has written its text into the string by the end of the statement.
  QDebug(&ours) << d;
  QDebug(&qts) << f;
  EXPECT_TRUE(ours.startsWith("QMatrix4x4D(type:Translation,Scale\n")) << ours.toStdString();
  // Qt's text serves as the pattern, with only the class name exchanged.
  EXPECT_EQ(ours, QString(qts).replace("QMatrix4x4(", "QMatrix4x4D("));
  QString identity, general, rotated;
  QDebug(&identity) << QMatrix4x4D();
  // A sum loses what is known about its terms, so even identity plus identity reports General.
  QDebug(&general) << QMatrix4x4D() + QMatrix4x4D();
  QMatrix4x4D r;
  r.rotate(10, 1, 1, 0);
  QDebug(&rotated) << r;
  EXPECT_TRUE(identity.startsWith("QMatrix4x4D(type:Identity\n"));
  EXPECT_TRUE(general.startsWith("QMatrix4x4D(type:General\n"));
  EXPECT_TRUE(rotated.startsWith("QMatrix4x4D(type:Rotation\n"));
  EXPECT_TRUE(identity.trimmed().endsWith(")")) << identity.toStdString();
}

TEST(QMatrix4x4DTest, ConstructionFromValues)
{
  const double cols[] = {1, 2, 3, 4, 5, 6};
  const QMatrix4x4D twoByThree(cols, 2, 3); // two columns of three rows
  EXPECT_EQ(twoByThree(0, 0), 1.0);
  EXPECT_EQ(twoByThree(2, 0), 3.0);
  EXPECT_EQ(twoByThree(0, 1), 4.0);
  EXPECT_EQ(twoByThree(2, 1), 6.0);
  // Elements beyond the values given come from the identity: 1 on the diagonal and 0 elsewhere.
  EXPECT_EQ(twoByThree(2, 2), 1.0);
  EXPECT_EQ(twoByThree(3, 1), 0.0);
  EXPECT_EQ(twoByThree.flags(), QMatrix4x4D::General);
  const QMatrix4x4D rows(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  EXPECT_EQ(rows(1, 2), 7.0);
  EXPECT_EQ(rows.constData()[1], 5.0); // column by column
  EXPECT_TRUE(qFuzzyCompare(rows, rows + rows * 1e-14));
  // The comparison is relative, with a limit between these two: a deviation of 1e-14 passes and
  // one of 1e-10 does not.
  EXPECT_FALSE(qFuzzyCompare(rows, rows * (1 + 1e-10)));
  // Infinite elements give a determinant that is not zero, so inverting must not take the path
  // that returns the identity for a singular matrix.
  const QMatrix4x4D nonFinite = rows * std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isinf(nonFinite.inverted()(0, 0)) || std::isnan(nonFinite.inverted()(0, 0)));
}

TEST(QMatrix4x4DTest, FlagsAfterEachOperation)
{
  using F = QMatrix4x4D;
  struct Case
  {
    const char* name;
    std::function<void(QMatrix4x4D&)> op;
    int flags;
  };
  // Flags record which operations ran, not what the numbers turned out to be. A rotation by the
  // identity quaternion still claims Rotation, and multiplying by 1.0 or writing an unchanged
  // element gives General. Transposing moves an offset into the bottom row, so a translation
  // becomes General while a pure rotation stays one.
  const Case cases[] = {
    {"scale", [](F& m) { m.scale(2); }, F::Scale},
    {"translate", [](F& m) { m.translate(1, 2); }, F::Translation},
    {"rotate z", [](F& m) { m.rotate(30, 0, 0, 1); }, F::Rotation2D},
    {"rotate x", [](F& m) { m.rotate(30, 1, 0, 0); }, F::Rotation},
    {"quaternion", [](F& m) { m.rotate(QQuaternion(1, 0, 0, 0)); }, F::Rotation},
    {"ortho", [](F& m) { m.ortho(0, 2, 0, 2, -1, 1); }, F::Translation | F::Scale},
    {"frustum", [](F& m) { m.frustum(-1, 1, -1, 1, 1, 2); }, F::General},
    {"perspective", [](F& m) { m.perspective(45, 1, 1, 2); }, F::General},
    {"lookAt", [](F& m) { m.lookAt(QVector3D(0, 0, 5), QVector3D(), QVector3D(0, 1, 0)); },
     F::Rotation | F::Translation},
    {"viewport", [](F& m) { m.viewport(0, 0, 10, 10); }, F::General},
    {"flip", [](F& m) { m.flipCoordinates(); }, F::Scale},
    {"transposed translation", [](F& m) { m.translate(1, 0, 0); m = m.transposed(); }, F::General},
    {"transposed rotation", [](F& m) { m.rotate(30, 1, 1, 0); m = m.transposed(); }, F::Rotation},
    {"sum", [](F& m) { m += F(); }, F::General},
    {"times number", [](F& m) { m *= 1.0; }, F::General},
    {"element", [](F& m) { m(0, 0) = 1.0; }, F::General},
    {"identity again", [](F& m) { m.scale(3); m.setToIdentity(); }, F::Identity},
  };
  for (const Case& k : cases) {
    QMatrix4x4D m;
    k.op(m);
    EXPECT_EQ(m.flags(), k.flags) << k.name;
  }
}

// Matrix4x4: construction of transforms and projections, products and inversion.
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

// Builds transforms and projections, multiplies them and inverts them. Translate, Rotate, Scale,
// Ortho and LookAt start from the default identity and overwrite only the cells they need, while
// Perspective starts from zero because its last diagonal cell must be 0. TRS chains three of these
// through operator*, and Determinant and Inverse share the same 2x2 minors. MultiplyPoint relies
// on MultiplyPoint3x4, which relies on MultiplyVector, so a change to the last reaches all three.
const Matrix4x4 Matrix4x4::identity{};
// The zeros are spelled out because empty braces would give the identity.
const Matrix4x4 Matrix4x4::zero{{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 m;
    m(0, 3) = offset.x;
    m(1, 3) = offset.y;
    m(2, 3) = offset.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    // The formula below gives a pure rotation only for a unit quaternion. For 90 degrees about y,
    // y = w = 0.707, so yy = wy = 0.5, m(0, 2) = 1 and m(2, 2) = 0: +z turns to +x.
    q = q.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 m;
    m(0, 0) = 1 - 2 * (yy + zz);
    m(0, 1) = 2 * (xy - wz);
    m(0, 2) = 2 * (xz + wy);
    m(1, 0) = 2 * (xy + wz);
    m(1, 1) = 1 - 2 * (xx + zz);
    m(1, 2) = 2 * (yz - wx);
    m(2, 0) = 2 * (xz - wy);
    m(2, 1) = 2 * (yz + wx);
    m(2, 2) = 1 - 2 * (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 m;
    m(0, 0) = scale.x;
    m(1, 1) = scale.y;
    m(2, 2) = scale.z;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // The order keeps the position unscaled: with position x = 5 and scale 2, the point x = 1
    // lands at 7; translating first would give 12.
    return Translate(position) * Rotate(rotation) * Scale(scale);
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    // At 90 degrees focal is 1, so a point with y == z lands on the top edge, y = 1 after the
    // divide.
    float focal = 1 / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    float depth = zFar - zNear;
    Matrix4x4 m = zero;
    m(0, 0) = focal / aspect;
    m(1, 1) = focal;
    // These two cells put the near plane at -1 and the far plane at 1 once divided by w = z. With
    // zNear 1 and zFar 3 they are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3. The planes must
    // differ, or depth is 0.
    m(2, 2) = (zFar + zNear) / depth;
    m(2, 3) = -2 * zFar * zNear / depth;
    m(3, 2) = 1;  // w = view-space z: the divide shrinks distant points
    return m;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 m;
    // Each axis is scaled to a span of 2 and then shifted to centre on 0. For left 0 and right 4
    // the scale is 0.5 and the offset -1, so 0 maps to -1 and 4 to 1.
    m(0, 0) = 2 / (right - left);
    m(1, 1) = 2 / (top - bottom);
    m(2, 2) = 2 / (zFar - zNear);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    Vector3 forward = (to - from).Normalized();
    // Normalized() returns zero when `from` and `to` coincide; +z then stands in as the direction.
    if (forward == Vector3::zero) forward = Vector3::forward;
    // The operand order matters: up × forward gives +x for an upright view, and swapping them
    // would mirror the axes. The result is zero when `up` is parallel to forward, hence the
    // world-up fallback, and +x when forward itself is vertical.
    Vector3 right = Vector3::Cross(up, forward).Normalized();
    if (right == Vector3::zero) right = Vector3::Cross(Vector3::up, forward).Normalized();
    if (right == Vector3::zero) right = Vector3::right;
    // Already unit length, since forward and right are perpendicular unit vectors.
    Vector3 trueUp = Vector3::Cross(forward, right);
    Matrix4x4 m;
    const Vector3 axes[3] = {right, trueUp, forward};
    for (int column = 0; column < 3; ++column) {
        m(0, column) = axes[column].x;
        m(1, column) = axes[column].y;
        m(2, column) = axes[column].z;
    }
    m(0, 3) = from.x;
    m(1, 3) = from.y;
    m(2, 3) = from.z;
    return m;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) t(row, column) = values[column][row];
    return t;
}

namespace {

// The six 2x2 minors of rows r0/r1 used by the Laplace expansion of a 4x4 determinant.
struct PairMinors {
    // The digits name the two columns a minor takes, so m13 uses columns 1 and 3.
    float m01, m02, m03, m12, m13, m23;
};

PairMinors MinorsOfRows(const Matrix4x4& m, int r0, int r1) {
    auto minor = [&](int c0, int c1) { return m(r0, c0) * m(r1, c1) - m(r0, c1) * m(r1, c0); };
    // Must follow the field order of PairMinors, which is filled by position.
    return {minor(0, 1), minor(0, 2), minor(0, 3), minor(1, 2), minor(1, 3), minor(2, 3)};
}

float DeterminantFromMinors(const PairMinors& top, const PairMinors& bottom) {
    // Each top minor meets the bottom minor of the two remaining columns; the sign is negative
    // where the top column numbers add up to an even number (02 and 13).
    return top.m01 * bottom.m23 - top.m02 * bottom.m13 + top.m03 * bottom.m12 + top.m12 * bottom.m03 -
           top.m13 * bottom.m02 + top.m23 * bottom.m01;
}

}  // namespace

float Matrix4x4::Determinant() const {
    return DeterminantFromMinors(MinorsOfRows(*this, 0, 1), MinorsOfRows(*this, 2, 3));
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Adjugate from the 2x2 minors of the top and bottom row pairs, divided by the determinant.
    const auto& m = *this;
    PairMinors s = MinorsOfRows(m, 0, 1);
    PairMinors c = MinorsOfRows(m, 2, 3);
    float determinant = DeterminantFromMinors(s, c);
    // Only an exact 0 counts as singular. A tolerance would reject valid small transforms: a
    // uniform scale of 0.01 already has a determinant of about 1e-6.
    if (determinant == 0) return zero;
    float f = 1 / determinant;
    Matrix4x4 r;
    // Result columns 0 and 1 use the bottom minors, columns 2 and 3 the top ones, and result row i
    // skips source column i. For Scale(2, 4, 5) the determinant is 40 and c.m23 is 5, so this cell
    // is 4 * 5 / 40 = 0.5.
    r(0, 0) = (m(1, 1) * c.m23 - m(1, 2) * c.m13 + m(1, 3) * c.m12) * f;
    r(0, 1) = (-m(0, 1) * c.m23 + m(0, 2) * c.m13 - m(0, 3) * c.m12) * f;
    r(0, 2) = (m(3, 1) * s.m23 - m(3, 2) * s.m13 + m(3, 3) * s.m12) * f;
    r(0, 3) = (-m(2, 1) * s.m23 + m(2, 2) * s.m13 - m(2, 3) * s.m12) * f;
    r(1, 0) = (-m(1, 0) * c.m23 + m(1, 2) * c.m03 - m(1, 3) * c.m02) * f;
    r(1, 1) = (m(0, 0) * c.m23 - m(0, 2) * c.m03 + m(0, 3) * c.m02) * f;
    r(1, 2) = (-m(3, 0) * s.m23 + m(3, 2) * s.m03 - m(3, 3) * s.m02) * f;
    r(1, 3) = (m(2, 0) * s.m23 - m(2, 2) * s.m03 + m(2, 3) * s.m02) * f;
    r(2, 0) = (m(1, 0) * c.m13 - m(1, 1) * c.m03 + m(1, 3) * c.m01) * f;
    r(2, 1) = (-m(0, 0) * c.m13 + m(0, 1) * c.m03 - m(0, 3) * c.m01) * f;
    r(2, 2) = (m(3, 0) * s.m13 - m(3, 1) * s.m03 + m(3, 3) * s.m01) * f;
    r(2, 3) = (-m(2, 0) * s.m13 + m(2, 1) * s.m03 - m(2, 3) * s.m01) * f;
    r(3, 0) = (-m(1, 0) * c.m12 + m(1, 1) * c.m02 - m(1, 2) * c.m01) * f;
    r(3, 1) = (m(0, 0) * c.m12 - m(0, 1) * c.m02 + m(0, 2) * c.m01) * f;
    r(3, 2) = (-m(3, 0) * s.m12 + m(3, 1) * s.m02 - m(3, 2) * s.m01) * f;
    r(3, 3) = (m(2, 0) * s.m12 - m(2, 1) * s.m02 + m(2, 2) * s.m01) * f;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector3 affine = MultiplyPoint3x4(p);
    float w = values[3][0] * p.x + values[3][1] * p.y + values[3][2] * p.z + values[3][3];
    // An affine matrix has w = 1, so the divide changes nothing. A point with w = 0 has no finite
    // projection and comes back undivided.
    return w != 0 ? affine / w : affine;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return MultiplyVector(p) + Vector3{values[0][3], values[1][3], values[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {values[0][0] * v.x + values[0][1] * v.y + values[0][2] * v.z,
            values[1][0] * v.x + values[1][1] * v.y + values[1][2] * v.z,
            values[2][0] * v.x + values[2][1] * v.y + values[2][2] * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Must start from zero, not the default identity, because the loop adds into each cell.
    Matrix4x4 product = Matrix4x4::zero;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int k = 0; k < 4; ++k) product(row, column) += a(row, k) * b(k, column);
    return product;
}

// The tolerance is absolute and does not chain: a == b and b == c do not imply a == c.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(a(row, column) - b(row, column)) >= 1e-5f) return false;
    return true;
}

}  // namespace eng

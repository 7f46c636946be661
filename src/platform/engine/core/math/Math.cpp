/*
 * Builds, chains, applies and inverts the affine matrices used for transforms. TRS folds scale,
 * rotation and position into one matrix, the product combines two of them, and the Multiply
 * methods apply the result to a point or a direction. InverseAffine undoes a matrix and uses
 * MultiplyVector to work out its translation.
 */
#include "platform/engine/core/math/Math.h"

namespace Engine {

Matrix4x4 Matrix4x4::TRS(Vector3 p, Vector3 e, Vector3 s) {
    const float cx = std::cos(e.x * Mathf::Deg2Rad), sx = std::sin(e.x * Mathf::Deg2Rad);
    const float cy = std::cos(e.y * Mathf::Deg2Rad), sy = std::sin(e.y * Mathf::Deg2Rad);
    const float cz = std::cos(e.z * Mathf::Deg2Rad), sz = std::sin(e.z * Mathf::Deg2Rad);
    // R = Ry * Rx * Rz, so a vector is rotated about z first, then x, then y.
    const float r00 = cy * cz + sy * sx * sz, r01 = -cy * sz + sy * sx * cz, r02 = sy * cx;
    const float r10 = cx * sz, r11 = cx * cz, r12 = -sx;
    const float r20 = -sy * cz + cy * sx * sz, r21 = sy * sz + cy * sx * cz, r22 = cy * cx;
    Matrix4x4 r;
    // Each rotated axis is multiplied by its own scale, so scaling comes before rotation. With s =
    // (2, 1, 1), e.z = 90 and p = (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), then (0, 2,
    // 0), then (5, 2, 0).
    r.m[0][0] = r00 * s.x, r.m[0][1] = r10 * s.x, r.m[0][2] = r20 * s.x;
    r.m[1][0] = r01 * s.y, r.m[1][1] = r11 * s.y, r.m[1][2] = r21 * s.y;
    r.m[2][0] = r02 * s.z, r.m[2][1] = r12 * s.z, r.m[2][2] = r22 * s.z;
    r.m[3][0] = p.x, r.m[3][1] = p.y, r.m[3][2] = p.z;
    return r;
}

// The right operand acts first, so a parent's matrix goes on the left of its child's.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += m[k][row] * o.m[c][k];
            r.m[c][row] = sum;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // Invert the 3x3 linear part by cofactors, then the translation.
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // The limit is absolute: a uniform scale of 0.00005 gives a determinant near 1.25e-13 and
    // already counts as singular.
    if (std::fabs(det) < 1e-12f)
        return Identity();
    const float inv = 1.0f / det;
    Matrix4x4 r;
    r.m[0][0] = A * inv, r.m[1][0] = -(b * i - c * h) * inv, r.m[2][0] = (b * f - c * e) * inv;
    r.m[0][1] = B * inv, r.m[1][1] = (a * i - c * g) * inv, r.m[2][1] = -(a * f - c * d) * inv;
    r.m[0][2] = C * inv, r.m[1][2] = -(a * h - b * g) * inv, r.m[2][2] = (a * e - b * d) * inv;
    // The offset must pass through the inverted linear part before it is negated. For scale 2 and
    // translation 6 the inverse is 0.5 * x - 3, which takes 6 back to 0.
    const Vector3 t = r.MultiplyVector(Translation());
    r.m[3][0] = -t.x, r.m[3][1] = -t.y, r.m[3][2] = -t.z;
    return r;
}

}  // namespace Engine

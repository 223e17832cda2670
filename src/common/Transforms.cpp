/*
 * Builds the view, projection and model matrices directly from their formulas. Elements are
 * indexed as m[column][row], so an offset sits in m[3]. The functions share no state and check no
 * input: each range, such as far minus near, must be non-zero.
 */
#include "common/Transforms.h"

#include <cmath>

namespace transforms {

glm::mat4 lookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up)
{
    // The eye and target must differ and up must not be parallel to the view direction, or
    // normalize divides by zero.
    const glm::vec3 f = glm::normalize(target - eye);
    const glm::vec3 s = glm::normalize(glm::cross(f, up));
    const glm::vec3 u = glm::cross(s, f);
    glm::mat4 m(1.0f);
    m[0][0] = s.x;
    m[1][0] = s.y;
    m[2][0] = s.z;
    m[0][1] = u.x;
    m[1][1] = u.y;
    m[2][1] = u.z;
    m[0][2] = -f.x;
    m[1][2] = -f.y;
    m[2][2] = -f.z;
    m[3][0] = -glm::dot(s, eye);
    m[3][1] = -glm::dot(u, eye);
    m[3][2] = glm::dot(f, eye);
    return m;
}

glm::mat4 perspective(float fovRadians, float aspect, float nearPlane, float farPlane)
{
    const float t = std::tan(fovRadians / 2.0f);
    glm::mat4 m(0.0f);
    m[0][0] = 1.0f / (aspect * t);
    m[1][1] = 1.0f / t;
    m[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    // Puts -z into w, so the later divide shrinks distant points. With near 1 and far 3, z = -1
    // gives -1/1 = -1 and z = -3 gives 3/3 = 1.
    m[2][3] = -1.0f;
    m[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
    return m;
}

glm::mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    glm::mat4 m(1.0f);
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = -2.0f / (farPlane - nearPlane);
    // Centres the range on zero: left 0 and right 10 give scale 0.2 and offset -1, so 0 maps to -1
    // and 10 to 1.
    m[3][0] = -(right + left) / (right - left);
    m[3][1] = -(top + bottom) / (top - bottom);
    m[3][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return m;
}

glm::mat4 translation(const glm::vec3& offset)
{
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(offset, 1.0f);
    return m;
}

glm::mat4 scaling(const glm::vec3& factors)
{
    glm::mat4 m(1.0f);
    m[0][0] = factors.x;
    m[1][1] = factors.y;
    m[2][2] = factors.z;
    return m;
}

// The axis must have unit length, or the result also distorts. A quarter turn about +y takes +x to
// -z.
glm::mat4 rotation(float radians, const glm::vec3& u)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float k = 1.0f - c;
    glm::mat4 m(1.0f);
    // Column j holds the image of basis vector j.
    m[0] = glm::vec4(c + k * u.x * u.x, k * u.x * u.y + s * u.z, k * u.x * u.z - s * u.y, 0.0f);
    m[1] = glm::vec4(k * u.y * u.x - s * u.z, c + k * u.y * u.y, k * u.y * u.z + s * u.x, 0.0f);
    m[2] = glm::vec4(k * u.z * u.x + s * u.y, k * u.z * u.y - s * u.x, c + k * u.z * u.z, 0.0f);
    return m;
}

} // namespace transforms

/*
 * Holds vertex data with index lists per submesh, and builds the primitive shapes. CreatePrimitive
 * fills the vertex, normal and uv arrays in step, so one index serves all three, and gathers the
 * triangles in a single list that becomes the only submesh. Every shape winds its triangles
 * clockwise seen from the front, or from outside for the closed ones.
 */
#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

std::vector<std::uint32_t> Mesh::triangles() const {
    std::vector<std::uint32_t> all;
    // Indices are joined in submesh order and not rebased, since the submeshes share one vertex
    // array.
    for (const auto& s : subMeshes)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

Vector3 Mesh::boundsMin() const {
    // An empty mesh reports the zero vector, the same as a single vertex at the origin.
    if (vertices.empty()) return {};
    // Starting from a real vertex matters: from zero, a mesh spanning x 3 to 5 would get a minimum
    // of 0.
    Vector3 m = vertices.front();
    for (const Vector3& v : vertices)
        m = {std::min(m.x, v.x), std::min(m.y, v.y), std::min(m.z, v.z)};
    return m;
}

Vector3 Mesh::boundsMax() const {
    if (vertices.empty()) return {};
    Vector3 m = vertices.front();
    for (const Vector3& v : vertices)
        m = {std::max(m.x, v.x), std::max(m.y, v.y), std::max(m.z, v.z)};
    return m;
}

void Mesh::ReleaseData() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Vector3>().swap(vertices);
    std::vector<Vector3>().swap(normals);
    std::vector<Vector2>().swap(uv);
    subMeshes.clear();
}

// Matches exact lower case only, so "Sphere" yields nullopt.
std::optional<PrimitiveType> Mesh::PrimitiveFromName(std::string_view n) {
    if (n == "sphere") return PrimitiveType::Sphere;
    if (n == "cube") return PrimitiveType::Cube;
    if (n == "plane") return PrimitiveType::Plane;
    if (n == "quad") return PrimitiveType::Quad;
    return std::nullopt;
}

namespace {

// Adds a quad with corners a, b, c, d (clockwise seen from the front, the engine's winding).
void AddQuad(Mesh& m, std::vector<std::uint32_t>& idx, Vector3 a, Vector3 b, Vector3 c, Vector3 d,
             Vector3 normal) {
    // Must be read before the insert: with 8 vertices present, the new triangles are 8, 9, 10 and
    // 8, 10, 11.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {a, b, c, d});
    m.normals.insert(m.normals.end(), {normal, normal, normal, normal});
    m.uv.insert(m.uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    std::vector<std::uint32_t> idx;
    switch (type) {
        case PrimitiveType::Quad:
            m->name = "Quad";
            AddQuad(*m, idx, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0},
                    Vector3::back());
            break;
        case PrimitiveType::Plane: {
            m->name = "Plane";
            // 10 x 10 cells, as a ground plane is usually subdivided.
            const int n = 10;
            for (int z = 0; z <= n; ++z) {
                for (int x = 0; x <= n; ++x) {
                    // Shifts the 0 to 10 grid to -5 to 5, centred on the origin.
                    m->vertices.push_back({x - 5.0f, 0, z - 5.0f});
                    m->normals.push_back(Vector3::up());
                    m->uv.push_back({x / float(n), z / float(n)});
                }
            }
            for (int z = 0; z < n; ++z) {
                for (int x = 0; x < n; ++x) {
                    // A row holds n + 1 = 11 vertices: cell x 3, z 2 starts at 25, with 36 and 37
                    // in the next row and 26 beside it.
                    std::uint32_t i = z * (n + 1) + x;
                    idx.insert(idx.end(), {i, i + n + 1, i + n + 2, i, i + n + 2, i + 1});
                }
            }
            break;
        }
        case PrimitiveType::Cube: {
            m->name = "Cube";
            const float h = 0.5f;
            // Faces share no vertices, 24 in all, so each corner keeps its face's flat normal.
            AddQuad(*m, idx, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, Vector3::back());
            AddQuad(*m, idx, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, Vector3::forward());
            AddQuad(*m, idx, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, Vector3::left());
            AddQuad(*m, idx, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, Vector3::right());
            AddQuad(*m, idx, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, Vector3::up());
            AddQuad(*m, idx, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, Vector3::down());
            break;
        }
        case PrimitiveType::Sphere: {
            m->name = "Sphere";
            const int rings = 16, segments = 24;
            const float pi = std::numbers::pi_v<float>;
            for (int r = 0; r <= rings; ++r) {
                float theta = pi * r / rings;  // from the top
                // The last column repeats the first one's positions with u = 1; sharing them would
                // squeeze the whole texture backwards into the final strip.
                for (int s = 0; s <= segments; ++s) {
                    float phi = 2 * pi * s / segments;
                    Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi)};
                    // The unit direction doubles as the normal; halved, it gives a sphere of
                    // diameter 1.
                    m->vertices.push_back(n * 0.5f);
                    m->normals.push_back(n);
                    m->uv.push_back({s / float(segments), 1 - r / float(rings)});
                }
            }
            for (int r = 0; r < rings; ++r) {
                for (int s = 0; s < segments; ++s) {
                    // Rows are 25 vertices long, so r 1, s 2 gives a = 27 and b = 52 just below
                    // it. At each pole one triangle of every cell collapses to practically no
                    // area.
                    std::uint32_t a = r * (segments + 1) + s, b = a + segments + 1;
                    idx.insert(idx.end(), {a, a + 1, b, a + 1, b + 1, b});
                }
            }
            break;
        }
    }
    m->subMeshes.push_back(std::move(idx));
    return m;
}

}  // namespace engine

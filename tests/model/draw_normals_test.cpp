// The normal overlay on the offscreen driver: lines from face centres (flat)
// or vertices (smooth), captured in feedback mode.
#include "draw_fixture.h"

namespace {

// Line segments captured in feedback mode, in window coordinates.
struct Segment {
    float x0, y0, z0, x1, y1, z1;
    float r, g, b;
};

std::vector<Segment> captureLines(Model& model, float length, int flat) {
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    model.drawNormals(length, flat);
    const GLint count = glRenderMode(GL_RENDER);
    std::vector<Segment> lines;
    for (GLint i = 0; i < count;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            const GLfloat* a = &buffer[i];
            const GLfloat* b = &buffer[i + 7];
            lines.push_back({a[0], a[1], a[2], b[0], b[1], b[2], a[3], a[4], a[5]});
            i += 14;
        } else {
            break;  // nothing else is drawn
        }
    }
    return lines;
}

TEST_F(ModelDrawTest, NormalLinesRunFromFaceCentresAndVertices) {
    delete model_;
    model_ = new Model;
    const std::string path = dir_ + "normals.ase";
    std::ofstream(path)
        << "*GEOMOBJECT {\n\t*MESH {\n\t\t*MESH_NUMVERTEX 3\n\t\t*MESH_NUMFACES 1\n"
           "\t\t*MESH_VERTEX_LIST {\n"
           "\t\t\t*MESH_VERTEX 0\t0\t0\t0\n\t\t\t*MESH_VERTEX 1\t3\t0\t0\n\t\t\t*MESH_VERTEX 2\t0\t3\t0\n"
           "\t\t}\n"
           "\t\t*MESH_FACE_LIST {\n\t\t\t*MESH_FACE 0: A: 0 B: 1 C: 2\n\t\t}\n"
           "\t\t*MESH_NORMALS {\n"
           "\t\t\t*MESH_FACENORMAL 0\t0\t0\t1\n"
           "\t\t\t\t*MESH_VERTEXNORMAL 0\t0\t0\t2\n"
           "\t\t\t\t*MESH_VERTEXNORMAL 1\t0\t0\t1\n"
           "\t\t\t\t*MESH_VERTEXNORMAL 2\t0\t0\t0.5\n"
           "\t\t}\n\t}\n}\n";
    ASSERT_EQ(model_->load(path.c_str(), 0, 0, 1.0f, 1), 1) << model_->lastError;

    // Window x = (x + 5) / 10 * 256, y likewise; depth 0.5 at z 0, 0.4 at z 1.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5, 5, -5, 5, -5, 5);
    glMatrixMode(GL_MODELVIEW);
    auto wx = [](float x) { return (x + 5.0f) / 10.0f * 256.0f; };
    auto wz = [](float z) { return (1.0f - z / 5.0f) / 2.0f; };

    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor3f(0.2f, 0.4f, 0.6f);
    const std::vector<Segment> flat = captureLines(*model_, 1.0f, 1);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_NEAR(flat[0].x0, wx(1), 1e-3);
    EXPECT_NEAR(flat[0].y0, wx(1), 1e-3);
    EXPECT_NEAR(flat[0].z0, wz(0), 1e-5);
    EXPECT_NEAR(flat[0].x1, wx(1), 1e-3);
    EXPECT_NEAR(flat[0].z1, wz(1), 1e-5);
    EXPECT_FLOAT_EQ(flat[0].r, 1.0f);
    EXPECT_FLOAT_EQ(flat[0].g, 1.0f);
    EXPECT_FLOAT_EQ(flat[0].b, 0.0f);

    // Vertex normals as the file gave them: not made unit length.
    const std::vector<Segment> smooth = captureLines(*model_, 1.0f, 0);
    ASSERT_EQ(smooth.size(), 3u);
    EXPECT_NEAR(smooth[0].z1, wz(2), 1e-5);
    EXPECT_NEAR(smooth[1].x0, wx(3), 1e-3);
    EXPECT_NEAR(smooth[1].z1, wz(1), 1e-5);
    EXPECT_NEAR(smooth[2].z1, wz(0.5f), 1e-5);

    // The enables come back; the colour is white.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);

    // An object without faces draws nothing in flat mode.
    model_->objects[0].mesh.faceCount = 0;
    EXPECT_TRUE(captureLines(*model_, 1.0f, 1).empty());
    model_->objects[0].mesh.faceCount = 1;
}

}  // namespace

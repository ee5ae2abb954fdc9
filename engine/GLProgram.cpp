/*
 * Keeps shader programs as plain records and hands them out by key, with no graphics call made. A
 * program takes its two sources, then its attribute bindings, then a link that only sets a flag.
 * The cache is one shared instance that fills itself when first asked for, so the standard key can
 * be looked up before anything is added. A program state refers to one program and keeps its
 * uniform values apart from it.
 */
#include "engine/GLProgram.h"

#include "engine/Log.h"
#include "engine/NodeUtils.h"

namespace eng {

// The attribute names must stay equal to the kAttributeName constants, which the cache binds by
// name.
const char* const GLProgram::kPositionTextureColorVert =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Both varyings must match the vertex stage in name and type. The texel is multiplied by the
// vertex colour, so white leaves it unchanged and 0.5 turns a channel of 0.8 into 0.4.
const char* const GLProgram::kPositionTextureColorFrag =
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);\n"
    "}\n";

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    return createWith<GLProgram>(
        [&](GLProgram* p) { return p->initWithByteArrays(vertexSource, fragmentSource); });
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    // Both pointers are checked before either is stored, so a refused call leaves the earlier
    // sources whole.
    if (!vertexSource || !fragmentSource) {
        log("GLProgram: null shader source");
        return false;
    }
    vertex_ = vertexSource;
    fragment_ = fragmentSource;
    return true;
}

int GLProgram::getAttribLocation(const std::string& attribute) const {
    auto it = attribs_.find(attribute);
    return it == attribs_.end() ? -1 : it->second;
}

bool GLProgram::link() {
    linked_ = true;
    return true;
}

GLProgramCache* GLProgramCache::getInstance() {
    static GLProgramCache instance;
    return &instance;
}

GLProgramCache::GLProgramCache() {
    reset();
}

void GLProgramCache::reset() {
    programs_.clear();
    Ref<GLProgram> p(new GLProgram());
    // Drops the reference that came with new; the Ref keeps the program alive from here on.
    p->release();
    p->initWithByteArrays(GLProgram::kPositionTextureColorVert, GLProgram::kPositionTextureColorFrag);
    p->bindAttribLocation(GLProgram::kAttributeNamePosition, GLProgram::kVertexAttribPosition);
    p->bindAttribLocation(GLProgram::kAttributeNameColor, GLProgram::kVertexAttribColor);
    p->bindAttribLocation(GLProgram::kAttributeNameTexCoord, GLProgram::kVertexAttribTexCoord);
    p->link();
    p->updateUniforms();
    programs_[GLProgram::kShaderPositionTextureColor] = p;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    // Refusing null keeps empty entries out of the map, so a null from getGLProgram means the key
    // is absent.
    if (!program) {
        log("GLProgramCache: null program for \"%s\" ignored", key.c_str());
        return;
    }
    programs_[key] = program;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second.get();
}

// No existing state is looked up: two calls with one program give two states with separate
// uniforms.
GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) {
        log("GLProgramState: null program");
        return nullptr;
    }
    auto* s = createObject<GLProgramState>();
    s->program_ = program;
    return s;
}

std::vector<float> GLProgramState::getUniform(const std::string& name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? std::vector<float>() : it->second;
}

}  // namespace eng

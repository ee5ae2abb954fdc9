// Shader programs, headless: a program records its sources, attribute
// bindings and uniform values; nothing is compiled. The cache holds programs
// by key and starts with the standard position-texture-colour program.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace eng {

class GLProgram : public Object {
public:
    static constexpr const char* kAttributeNamePosition = "a_position";
    static constexpr const char* kAttributeNameColor = "a_color";
    static constexpr const char* kAttributeNameTexCoord = "a_texCoord";
    enum VertexAttrib { kVertexAttribPosition = 0, kVertexAttribColor = 1, kVertexAttribTexCoord = 2 };
    // Cache key of the standard program and its two stages.
    static constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
    static const char* const kPositionTextureColorVert;
    static const char* const kPositionTextureColorFrag;

    // Null for null sources (logged).
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    bool init() { return true; }
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);

    void bindAttribLocation(const std::string& attribute, int index) { attribs_[attribute] = index; }
    // -1 when not bound.
    int getAttribLocation(const std::string& attribute) const;
    // Always succeeds headless.
    bool link();
    void updateUniforms() { ++uniformUpdates_; }
    void use() {}

    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }
    const std::map<std::string, int>& getAttribLocations() const { return attribs_; }
    bool isLinked() const { return linked_; }
    int getUniformUpdateCount() const { return uniformUpdates_; }

private:
    std::string vertex_, fragment_;
    std::map<std::string, int> attribs_;
    bool linked_ = false;
    int uniformUpdates_ = 0;
};

class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    // Replaces any program under the key; null is logged and ignored.
    void addGLProgram(GLProgram* program, const std::string& key);
    // Null when none is under the key.
    GLProgram* getGLProgram(const std::string& key) const;
    size_t size() const { return programs_.size(); }
    // Drops every program and puts the standard ones back.
    void reset();

private:
    GLProgramCache();
    std::map<std::string, Ref<GLProgram>> programs_;
};

// Uniform values set on a program for one use, recorded.
class GLProgramState : public Object {
public:
    // Null for a null program (logged).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    bool init() { return true; }
    GLProgram* getGLProgram() const { return program_.get(); }
    void setUniformFloat(const std::string& name, float v) { uniforms_[name] = {v}; }
    void setUniformVec2(const std::string& name, float x, float y) { uniforms_[name] = {x, y}; }
    void setUniformVec3(const std::string& name, float x, float y, float z) { uniforms_[name] = {x, y, z}; }
    void setUniformVec4(const std::string& name, float x, float y, float z, float w) {
        uniforms_[name] = {x, y, z, w};
    }
    // Empty when never set.
    std::vector<float> getUniform(const std::string& name) const;

private:
    Ref<GLProgram> program_;
    std::map<std::string, std::vector<float>> uniforms_;
};

}  // namespace eng

// The top-level object of the viewer: font, timer, camera and the ten models; draws one frame.
#pragma once

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void resize(int width, int height);
    void renderFrame();
};

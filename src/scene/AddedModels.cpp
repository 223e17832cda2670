#include "scene/AddedModels.h"

#include "animation/ClipMotion.h"
#include "common/Console.h"
#include "common/WorkerPool.h"
#include "gpu/Texture.h"
#include "scene/AddedPlacement.h"
#include "scene/ObjectBounds.h"
#include "scene/Town.h"

#include <chrono>
#include <filesystem>
#include <utility>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How much an import gives way to the frame: a niceness of 10 leaves it about a tenth of a
// core the frame wants, so the frame loop keeps its pace and imports take the idle time.
constexpr int importNiceness = 10;

// On Linux each thread has a niceness of its own; the pool's one thread imports nothing else.
void giveWayToTheFrame()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), importNiceness);
}

} // namespace

AddPlace AddPlace::onGround(const glm::vec2& point)
{
    AddPlace place;
    place.groundPoint = point;
    return place;
}

AddPlace AddPlace::exactly(
    const std::string& name, const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& scale)
{
    AddPlace place;
    place.kept = true;
    place.name = name;
    place.position = position;
    place.rotation = rotation;
    place.scale = scale;
    return place;
}

AddedModels::AddedModels(Town& town)
    : town(town)
{
}

AddedModels::~AddedModels() = default;

void AddedModels::add(const std::string& path, const AddPlace& place)
{
    if (!workers)
        // One thread: files settle in order anyway, and the frame keeps the other core.
        workers = std::make_unique<WorkerPool>(1);
    const int maxTexture = Texture::maxSize();
    Request request;
    request.path = path;
    request.fileName = std::filesystem::path(path).filename().string();
    request.place = place;
    request.import = workers->submit([path, maxTexture] {
        giveWayToTheFrame();
        return importUserModel(path, maxTexture);
    });
    pending.push_back(std::move(request));
}

bool AddedModels::nextReady() const
{
    return !pending.empty()
        && pending.front().import.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<std::size_t> AddedModels::takeReady()
{
    while (nextReady()) {
        Request request = std::move(pending.front());
        pending.pop_front();
        if (const std::optional<std::size_t> added = settle(request))
            return added;
    }
    return std::nullopt;
}

void AddedModels::finishAll()
{
    while (!pending.empty()) {
        pending.front().import.wait();
        takeReady();
    }
}

std::vector<std::string> AddedModels::loadingNames() const
{
    std::vector<std::string> names;
    for (const Request& request : pending)
        names.push_back(request.fileName);
    return names;
}

std::optional<std::size_t> AddedModels::settle(Request& request)
{
    UserModelImport import = request.import.get();
    if (!import.ok()) {
        refusals.push_back("Cannot open " + request.path + ": " + import.error);
        errLine(refusals.back());
        return std::nullopt;
    }
    auto parts = std::make_unique<AddedModel>();
    parts->boundsMin = import.boundsMin;
    parts->boundsMax = import.boundsMax;
    parts->model = std::make_unique<Model>(std::move(import.model));
    parts->clipNames = import.clipNames;
    parts->clips = bindUserClips(import, *parts->model);
    if (!parts->clips.empty()) {
        parts->animator = std::make_unique<Animator>(parts->clips.front().get());
        parts->playClip(firstMovingClip(parts->clips));
        // A clip can hold the mesh far from its bind pose (a skeleton in other units, a root
        // that walks off): the object is sized and stood as its first frame shows it.
        glm::vec3 posedMin, posedMax;
        if (posedModelBox(*parts->model, parts->animator->finalBoneMatrices, posedMin, posedMax)) {
            parts->boundsMin = posedMin;
            parts->boundsMax = posedMax;
        }
    }

    const AddPlace& place = request.place;
    std::string name = place.name;
    glm::vec3 position = place.position;
    glm::vec3 scale = place.scale;
    if (!place.kept) {
        std::vector<std::string> taken;
        for (const SceneObject& object : town.objects)
            taken.push_back(object.name);
        name = placement::uniqueName(import.name, taken);
        const float factor = placement::fitScale(parts->boundsMin, parts->boundsMax);
        scale = glm::vec3(factor);
        position = placement::standingPosition(parts->boundsMin, parts->boundsMax, factor, place.groundPoint,
            [this](float x, float z) { return town.groundHeight(x, z); });
    }
    const std::size_t index = town.addOpenedObject(std::move(parts), name, request.path, position,
        place.kept ? place.rotation : glm::vec3(0.0f), scale);
    outLine("Added ", name, " from ", request.path);
    return index;
}

// WindowCapture: XCB with the Composite, Damage and MIT-SHM extensions on a capture thread.
#include "platform/webview/chromium/WindowCapture.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/Log.h"
#include "platform/webview/chromium/BrowserProcess.h"

namespace plat::cdp {
namespace {

// How often a window not yet found is looked for again.
constexpr int FIND_INTERVAL_MS = 20;

// XCB hands out replies, events and errors as malloc'ed blocks that the caller must release with
// free().
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Accepts null as well: the deleter is not run for an empty pointer, so callers just test the
// result.
template <class Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// Waits for a round trip to the server. The 0 (only_if_exists off) has the server create the atom
// if it is not there yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    auto reply = Own(xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                                           nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's title as the browser set it (UTF-8 name, else the plain one).
std::string TitleOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t utf8Name, xcb_atom_t utf8) {
    // A property that is absent or of another type comes back with an empty value, so the loop
    // moves on to the plain name. The 1024 counts 32-bit units: at most 4096 bytes of a title are
    // read, and a token further along would not be seen.
    for (auto [name, type] : {std::pair{utf8Name, utf8}, std::pair{xcb_atom_t(XCB_ATOM_WM_NAME),
                                                                   xcb_atom_t(XCB_ATOM_STRING)}}) {
        auto reply = Own(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) > 0)
            return {static_cast<const char*>(xcb_get_property_value(reply.get())),
                    static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
    }
    return {};
}

// How many idle segments a window keeps for its next images (one being read, one waiting to be
// shown and one shown are lent out meanwhile).
constexpr size_t SPARE_SEGMENTS = 2;

}  // namespace

// The server connection and what it was set up with.
struct WindowCapture::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = XCB_NONE;
    // Extension event numbers are handed out by the server at run time, so this is worked out in
    // Connect() from the extension's first event.
    uint8_t damageEvent = 0;
    // When false, captures go through the socket with xcb_get_image instead.
    bool sharedMemory = false;
    xcb_atom_t utf8Name = XCB_ATOM_NONE;
    xcb_atom_t utf8 = XCB_ATOM_NONE;

    // A failed connect also returns an object that has to be disconnected, so the early returns in
    // Connect() rely on this too.
    ~Connection() {
        if (xcb) xcb_disconnect(xcb);
    }
};

// A shared-memory segment attached on both sides, which the X server writes a window's image into.
struct WindowCapture::Segment {
    xcb_shm_seg_t id = XCB_NONE;
    uint8_t* memory = nullptr;
    size_t bytes = 0;

    // A segment of `bytes`; nullopt if shared memory is refused.
    static std::optional<Segment> Attach(xcb_connection_t* xcb, size_t bytes) {
        int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return std::nullopt;
        void* memory = shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return std::nullopt;
        }
        xcb_shm_seg_t seg = xcb_generate_id(xcb);
        auto failed = Own(xcb_request_check(xcb, xcb_shm_attach_checked(xcb, seg, id, 0)));
        // Marked for removal now: it goes once both sides have detached, even if the app dies.
        shmctl(id, IPC_RMID, nullptr);
        if (failed) {
            shmdt(memory);
            return std::nullopt;
        }
        return Segment{seg, static_cast<uint8_t*>(memory), bytes};
    }

    // Detaches both sides (the server's only while the connection is open: it detaches by itself
    // when the connection ends).
    void Detach(const std::shared_ptr<Connection>& connection) const {
        if (connection && !xcb_connection_has_error(connection->xcb)) {
            xcb_shm_detach(connection->xcb, id);
            xcb_flush(connection->xcb);
        }
        shmdt(memory);
    }
};

// The segments of one watched window. Each image is read into an idle segment and lent out as the
// frame's pixels; the segment comes back when the last holder of the frame lets go (on whichever
// thread that is), so the server never writes into pixels someone still shows.
class WindowCapture::SegmentPool : public std::enable_shared_from_this<SegmentPool> {
public:
    explicit SegmentPool(std::weak_ptr<Connection> connection) : _connection(std::move(connection)) {}
    ~SegmentPool() {
        for (const Segment& segment : _idle) segment.Detach(_connection.lock());
    }

    // Capture thread: an idle segment of at least `bytes`, or a new one; nullopt if refused.
    std::optional<Segment> Take(xcb_connection_t* xcb, size_t bytes) {
        {
            std::lock_guard lock(_mutex);
            while (!_idle.empty()) {
                Segment segment = _idle.back();
                _idle.pop_back();
                if (segment.bytes >= bytes) return segment;
                segment.Detach(_connection.lock());  // the window grew
            }
        }
        return Segment::Attach(xcb, bytes);
    }

    // The segment's memory as a frame's pixels, back in the pool once nobody holds them.
    std::shared_ptr<const eng::Rgba8[]> Lend(const Segment& segment) {
        return {reinterpret_cast<const eng::Rgba8*>(segment.memory),
                [pool = shared_from_this(), segment](const eng::Rgba8*) { pool->GiveBack(segment); }};
    }

    // A segment back from a frame nobody holds any more, or read into in vain: kept for a next
    // image unless the window is no longer watched or enough are kept already.
    void GiveBack(const Segment& segment) {
        std::unique_lock lock(_mutex);
        if (!_closed && _idle.size() < SPARE_SEGMENTS) {
            _idle.push_back(segment);
            return;
        }
        lock.unlock();
        segment.Detach(_connection.lock());
    }

    // The window is no longer watched: idle segments go now, lent ones when they come back.
    void Close() {
        std::vector<Segment> idle;
        {
            std::lock_guard lock(_mutex);
            _closed = true;
            idle.swap(_idle);
        }
        for (const Segment& segment : idle) segment.Detach(_connection.lock());
    }

private:
    std::weak_ptr<Connection> _connection;
    std::mutex _mutex;
    std::vector<Segment> _idle;
    bool _closed = false;
};

// A watched window and the segments its images are read into.
struct WindowCapture::Watched {
    std::string token;
    std::chrono::steady_clock::time_point deadline;
    FoundCallback found;
    FrameSink sink;
    xcb_window_t window = XCB_NONE;
    xcb_damage_damage_t damage = XCB_NONE;
    int width = 0;
    int height = 0;
    int cropWidth = 0;
    int cropHeight = 0;
    bool changed = false;
    bool gone = false;
    uint64_t serial = 0;  // of the last frame sent
    std::shared_ptr<SegmentPool> segments;
};

std::unique_ptr<WindowCapture> WindowCapture::Connect(const std::string& display,
                                                     const std::vector<uint8_t>& cookie, std::string& error) {
    auto connection = std::make_shared<Connection>();
    int screenNumber = 0;
    std::string protocol = PRIVATE_DISPLAY_AUTHORIZATION;
    std::vector<uint8_t> secret = cookie;
    xcb_auth_info_t authorization{static_cast<int>(protocol.size()), protocol.data(),
                                  static_cast<int>(secret.size()), reinterpret_cast<char*>(secret.data())};
    connection->xcb = xcb_connect_to_display_with_auth_info(display.c_str(), &authorization, &screenNumber);
    if (xcb_connection_has_error(connection->xcb)) {
        error = "cannot connect to the display " + display;
        return nullptr;
    }
    xcb_connection_t* xcb = connection->xcb;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) {
        error = "the display " + display + " has no screen";
        return nullptr;
    }
    connection->root = screens.data->root;
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(xcb, &xcb_composite_id);
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(xcb, &xcb_damage_id);
    if (!composite || !composite->present || !damage || !damage->present) {
        error = "the display " + display + " lacks the Composite or Damage extension";
        return nullptr;
    }
    // Both extensions answer only once their version has been asked.
    std::free(xcb_composite_query_version_reply(xcb, xcb_composite_query_version(xcb, 0, 4), nullptr));
    std::free(xcb_damage_query_version_reply(xcb, xcb_damage_query_version(xcb, 1, 1), nullptr));
    auto redirected = Own(xcb_request_check(
        xcb, xcb_composite_redirect_subwindows_checked(xcb, connection->root, XCB_COMPOSITE_REDIRECT_MANUAL)));
    if (redirected) {
        error = "cannot redirect the windows of the display " + display;
        return nullptr;
    }
    connection->damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(xcb, &xcb_shm_id);
    connection->sharedMemory = shm && shm->present;
    connection->utf8Name = InternAtom(xcb, "_NET_WM_NAME");
    connection->utf8 = InternAtom(xcb, "UTF8_STRING");
    return std::unique_ptr<WindowCapture>(new WindowCapture(std::move(connection)));
}

WindowCapture::WindowCapture(std::shared_ptr<Connection> connection)
    : _connection(std::move(connection)), _wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    _thread = std::thread([this] { Run(); });
}

WindowCapture::~WindowCapture() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    WakeThread();
    _thread.join();
    for (auto& [id, watched] : _watches) watched->segments->Close();
    close(_wakeFd);
}

WindowCapture::WatchId WindowCapture::Watch(std::string token, std::chrono::milliseconds deadline,
                                            FoundCallback found, FrameSink sink) {
    auto watched = std::make_unique<Watched>();
    watched->token = std::move(token);
    watched->deadline = std::chrono::steady_clock::now() + deadline;
    watched->found = std::move(found);
    watched->sink = std::move(sink);
    watched->segments = std::make_shared<SegmentPool>(_connection);
    std::lock_guard lock(_mutex);
    WatchId id = _nextWatch++;
    _watches.emplace(id, std::move(watched));
    WakeThread();
    return id;
}

uint64_t WindowCapture::NextSerial(WatchId id) const {
    std::lock_guard lock(_mutex);
    auto found = _watches.find(id);
    return found == _watches.end() ? 0 : found->second->serial + 1;
}

// Sets the same flag as a damage report; several requests before the thread's next pass end in one
// capture.
void WindowCapture::CaptureNow(WatchId id) {
    std::lock_guard lock(_mutex);
    auto found = _watches.find(id);
    if (found == _watches.end()) return;
    found->second->changed = true;
    WakeThread();
}

void WindowCapture::Crop(WatchId id, int width, int height) {
    std::lock_guard lock(_mutex);
    auto found = _watches.find(id);
    if (found == _watches.end()) return;
    found->second->cropWidth = width;
    found->second->cropHeight = height;
    // A crop causes no damage report, so the capture has to be asked for here.
    found->second->changed = true;
    WakeThread();
}

void WindowCapture::Unwatch(WatchId id) {
    std::lock_guard lock(_mutex);
    auto found = _watches.find(id);
    if (found == _watches.end()) return;
    Watched& watched = *found->second;
    if (watched.damage != XCB_NONE && !watched.gone) xcb_damage_destroy(_connection->xcb, watched.damage);
    watched.segments->Close();
    xcb_flush(_connection->xcb);
    _watches.erase(found);
}

void WindowCapture::WakeThread() {
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(_wakeFd, &one, sizeof one);
}

// The caller must hold _mutex. A watch whose deadline has passed no longer counts, because its
// callback has been cleared.
bool WindowCapture::HasWatchesToFind() const {
    for (const auto& [id, watched] : _watches)
        if (watched->window == XCB_NONE && watched->found) return true;
    return false;
}

void WindowCapture::Run() {
    pollfd fds[2] = {{xcb_get_file_descriptor(_connection->xcb), POLLIN, 0}, {_wakeFd, POLLIN, 0}};
    for (;;) {
        int timeout;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            // The display ends with the browser; the browser's own end is what gets reported.
            if (xcb_connection_has_error(_connection->xcb)) {
                eng::Log::Info("[Browser] The private display has closed");
                return;
            }
            HandleEvents();
            FindWindows();
            CaptureChanged();
            xcb_flush(_connection->xcb);
            // Replies read while capturing may have brought events along, which xcb keeps in its
            // queue: the socket shows nothing more, so they are handled now, not after the poll.
            HandleEvents();
            bool pending = false;
            for (const auto& [id, watched] : _watches) pending = pending || watched->changed;
            timeout = pending ? 0 : HasWatchesToFind() ? FIND_INTERVAL_MS : -1;
        }
        poll(fds, 2, timeout);
        uint64_t drained;
        [[maybe_unused]] auto read_ = read(_wakeFd, &drained, sizeof drained);
    }
}

void WindowCapture::HandleEvents() {
    xcb_connection_t* xcb = _connection->xcb;
    // Does not block; a null event ends the loop. Errors from unchecked requests turn up here too,
    // with type 0, match no branch and are freed.
    while (auto event = Own(xcb_poll_for_event(xcb))) {
        // The top bit only tells that another client sent the event, so it is masked off before
        // comparing.
        const uint8_t type = event->response_type & 0x7f;
        auto mark = [this](xcb_window_t window, auto&& change) {
            // Goes through all the watches without stopping at a match, as two tokens may have led
            // to the same window.
            for (auto& [id, watched] : _watches)
                if (watched->window == window) change(*watched);
        };
        if (type == _connection->damageEvent) {
            auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
            // Taking the damage away re-arms the report for the next change.
            xcb_damage_subtract(xcb, damaged->damage, XCB_NONE, XCB_NONE);
            mark(damaged->drawable, [](Watched& watched) { watched.changed = true; });
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto* configured = reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
            mark(configured->window, [configured](Watched& watched) {
                // CaptureChanged() takes its size from here, so a resize needs no further question
                // to the server.
                watched.width = configured->width;
                watched.height = configured->height;
                watched.changed = true;
            });
        } else if (type == XCB_DESTROY_NOTIFY) {
            auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event.get());
            mark(destroyed->window, [](Watched& watched) { watched.gone = true; });
        }
    }
}

void WindowCapture::FindWindows() {
    if (!HasWatchesToFind()) return;
    xcb_connection_t* xcb = _connection->xcb;
    // Lists only direct children of the root, which are the top-level windows.
    auto tree = Own(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, _connection->root), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto now = std::chrono::steady_clock::now();
    for (auto& [id, watched] : _watches) {
        if (watched->window != XCB_NONE || !watched->found) continue;
        for (int i = 0; i < count && watched->window == XCB_NONE; ++i) {
            if (TitleOf(xcb, children[i], _connection->utf8Name, _connection->utf8).find(watched->token) ==
                std::string::npos)
                continue;
            auto geometry = Own(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, children[i]), nullptr));
            // A window may close between the listing and this question; the search then goes on
            // with the next child.
            if (!geometry) continue;
            watched->window = children[i];
            watched->width = geometry->width;
            watched->height = geometry->height;
            // Gives the first picture of a window that may already be fully drawn and send no
            // damage report.
            watched->changed = true;
            // Without this mask the server would not send the resize and destroy events that
            // HandleEvents() relies on.
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(xcb, watched->window, XCB_CW_EVENT_MASK, &events);
            watched->damage = xcb_generate_id(xcb);
            // This level reports once when the damaged area stops being empty, then stays silent
            // until HandleEvents() subtracts it, so a burst of drawing does not flood the queue.
            xcb_damage_create(xcb, watched->damage, watched->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        }
        // The deadline is checked after the search, so a window found in the last pass still
        // counts. The callback comes before the first frame, as CaptureChanged() runs later in the
        // pass. After a timeout the watch stays in the map, idle, until Unwatch().
        if (watched->window != XCB_NONE || now >= watched->deadline) {
            watched->found(watched->window != XCB_NONE);
            watched->found = nullptr;
        }
    }
}

void WindowCapture::CaptureChanged() {
    for (auto& [id, watchedPtr] : _watches) {
        Watched& watched = *watchedPtr;
        if (!watched.changed || watched.window == XCB_NONE || watched.gone) continue;
        watched.changed = false;
        const int width = watched.cropWidth > 0 ? std::min(watched.cropWidth, watched.width) : watched.width;
        const int height = watched.cropHeight > 0 ? std::min(watched.cropHeight, watched.height) : watched.height;
        if (width <= 0 || height <= 0) continue;
        CapturedFrame frame{width, height, ReadImage(watched, width, height), watched.serial + 1};
        // A window resized or closed between the report and the read gives no image: its next
        // report (or its end) follows.
        if (!frame.pixels) continue;
        watched.serial = frame.serial;
        watched.sink(frame);
    }
}

// Straight into a segment through shared memory when the server offers it, else the image in
// the server's reply, which then is the frame's memory.
std::shared_ptr<const eng::Rgba8[]> WindowCapture::ReadImage(Watched& watched, int width, int height) {
    xcb_connection_t* xcb = _connection->xcb;
    const size_t bytes = static_cast<size_t>(width) * height * sizeof(eng::Rgba8);
    if (_connection->sharedMemory) {
        std::optional<Segment> segment = watched.segments->Take(xcb, bytes);
        if (segment) {
            auto read =
                Own(xcb_shm_get_image_reply(xcb,
                                            xcb_shm_get_image(xcb, watched.window, 0, 0, width, height, ~0u,
                                                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
                                            nullptr));
            if (read) return watched.segments->Lend(*segment);
            watched.segments->GiveBack(*segment);
            return nullptr;
        }
    }
    xcb_get_image_reply_t* copied = xcb_get_image_reply(
        xcb, xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, watched.window, 0, 0, width, height, ~0u),
        nullptr);
    if (!copied) return nullptr;
    if (static_cast<size_t>(xcb_get_image_data_length(copied)) < bytes) {
        std::free(copied);
        return nullptr;
    }
    return {reinterpret_cast<const eng::Rgba8*>(xcb_get_image_data(copied)),
            [copied](const eng::Rgba8*) { std::free(copied); }};
}

}  // namespace plat::cdp

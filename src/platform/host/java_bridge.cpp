/*
 * Runs calls into Java on one worker thread per bridge. post queues a job and starts the thread on
 * first use; the thread attaches itself to the process's JVM, then runs the jobs in the order they
 * were posted, handing each a JavaCalls tied to that thread. Without a JVM the jobs still run, but
 * their calls just leave a trace entry and report failure. finish waits until the queue is empty
 * and no job is running, and shutdown lets the queued jobs run before it joins the thread.
 */
#include "platform/host/java_bridge.h"

#include <dlfcn.h>
#include <jni.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/harness/trace.h"

namespace {
// Atomic because bridge threads set it while the exit check may read it from another thread. It
// stays set even when the JVM then fails to start.
std::atomic<bool> g_jvmRuns{false};
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak checker cannot walk a JVM's memory (it faults on the JVM's guard pages), so a process
// that runs one skips the check at exit.
extern "C" int __lsan_is_turned_off() { return g_jvmRuns ? 1 : 0; }
#endif

namespace plat {

namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVms = jint (*)(JavaVM**, jsize, jsize*);

std::string defaultLibjvm() {
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::string p = std::string(home) + "/lib/server/libjvm.so";
        if (::access(p.c_str(), R_OK) == 0) return p;
    }
    return "/usr/lib/jvm/default-java/lib/server/libjvm.so";
}

// The process's JVM: made by the first bridge that needs it and kept until the process ends, as
// a process can start only one. Returns nullptr with `why` set when there is none.
JavaVM* processJvm(const JavaOptions& o, std::string& why) {
    // Shared by all bridges: without it two bridge threads could both find no JVM and both try to
    // create one.
    static std::mutex m;
    std::lock_guard lk(m);
    std::string path = o.libjvm.empty() ? defaultLibjvm() : o.libjvm;
    // Loaded at run time, so the program also starts on a machine without Java. The handle is not
    // closed, as the JVM's code has to stay mapped until the process ends.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        why = ::dlerror();
        return nullptr;
    }
    auto created = reinterpret_cast<GetCreatedJavaVms>(::dlsym(lib, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateJavaVm>(::dlsym(lib, "JNI_CreateJavaVM"));
    if (!created || !create) {
        why = path + " is not a JVM";
        return nullptr;
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    g_jvmRuns = true;
    // A JVM that already runs is used as it is; the class path in these options then has no
    // effect.
    if (created(&vm, 1, &count) == JNI_OK && count > 0) return vm;

    // A small JVM that leaves the process's signals alone.
    std::vector<std::string> text{"-Djava.class.path=" + o.classPath,
                                  "-Xrs",
                                  "-Xmx64m",
                                  "-XX:+UseSerialGC",
                                  "-XX:TieredStopAtLevel=1",
                                  "-XX:-UsePerfData",
                                  "-Djava.awt.headless=true"};
    std::vector<JavaVMOption> options;
    // The options point into the strings of text, so text must stay unchanged until create has
    // returned.
    for (auto& t : text) options.push_back({t.data(), nullptr});
    JavaVMInitArgs args{JNI_VERSION_1_8, static_cast<jint>(options.size()), options.data(),
                        JNI_FALSE};
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        why = "the JVM in " + path + " did not start";
        return nullptr;
    }
    return vm;
}

// Sets a system property of the JVM, so that the Java part finds the data folder.
void setProperty(JNIEnv* env, const char* key, const std::string& value) {
    // The thread stays attached for many jobs, and local references would pile up until it
    // detaches; the frame frees the class, the strings and the returned old value here.
    if (env->PushLocalFrame(8) != JNI_OK) return;
    jclass sys = env->FindClass("java/lang/System");
    jmethodID set =
        sys ? env->GetStaticMethodID(sys, "setProperty",
                                     "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;")
            : nullptr;
    if (set)
        env->CallStaticObjectMethod(sys, set, env->NewStringUTF(key),
                                    env->NewStringUTF(value.c_str()));
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
}

}  // namespace

JavaCalls::Object JavaCalls::callStaticObjectMethod(const std::string& cls, const std::string& name,
                                                    const std::string& sig) {
    bool called = false;
    Object result;
    auto* env = static_cast<JNIEnv*>(env_);
    // The call below passes no arguments and expects a reference back, so other signatures are
    // refused: "()Ljava/lang/String;" passes, "()V" and "(I)Ljava/lang/String;" do not.
    bool returnsObject =
        sig.size() > 2 && sig.compare(0, 2, "()") == 0 && (sig[2] == 'L' || sig[2] == '[');
    if (env && returnsObject) {
        std::string slashed = cls;
        std::replace(slashed.begin(), slashed.end(), '.', '/');
        jclass c = env->FindClass(slashed.c_str());
        jmethodID id = c ? env->GetStaticMethodID(c, name.c_str(), sig.c_str()) : nullptr;
        if (id) {
            jobject o = env->CallStaticObjectMethod(c, id);
            // A method that returns null still counts as called; the result is then left empty.
            called = !env->ExceptionCheck();
            if (called && o) result = Object(o);
        }
        // A missing class or method also leaves an exception pending, and most JNI calls must not
        // be made until it is cleared.
        env->ExceptionClear();
    }
    trace_.emit("java", {{"class", cls}, {"method", name}, {"called", called}});
    return result;
}

bool JavaCalls::callVoidMethod(const Object& obj, const std::string& name, const std::string& sig,
                               bool arg) {
    bool called = false;
    auto* env = static_cast<JNIEnv*>(env_);
    // Exactly one boolean is passed below, so no other signature can be accepted.
    if (env && obj && sig == "(Z)V") {
        auto o = static_cast<jobject>(obj.ref_);
        jclass c = env->GetObjectClass(o);
        jmethodID id = c ? env->GetMethodID(c, name.c_str(), sig.c_str()) : nullptr;
        if (id) {
            env->CallVoidMethod(o, id, static_cast<jboolean>(arg ? JNI_TRUE : JNI_FALSE));
            called = !env->ExceptionCheck();
        }
        env->ExceptionClear();
    }
    trace_.emit("java", {{"method", name}, {"arg", arg}, {"called", called}});
    return called;
}

struct JavaBridge::Impl {
    Trace& trace;
    JavaOptions options;

    mutable std::mutex m;  // guards everything below
    // Wakes both the worker, which waits for jobs, and finish, which waits for their end. Hence
    // notify_all: notify_one could wake the wrong waiter.
    std::condition_variable cv;
    std::deque<std::function<void(JavaCalls&)>> jobs;
    bool busy = false, stopping = false;
    State state = State::NotStarted;
    std::thread thread;

    Impl(Trace& t, JavaOptions o) : trace(t), options(std::move(o)) {}

    // Attaches this thread to the JVM, starting it when the process has none; nullptr without one.
    JNIEnv* attach(JavaVM*& vm) {
        std::string why;
        vm = processJvm(options, why);
        JNIEnv* env = nullptr;
        // GetEnv succeeds when this thread is already attached, as it is after creating the JVM
        // itself; a thread that found a running JVM has to attach first.
        if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK &&
            vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            env = nullptr;
        if (env)
            setProperty(env, "plimo.dataDir", options.dataDir);
        else
            std::fprintf(stderr, "plimo: no Java bridge (%s); calls into Java are skipped\n",
                         why.empty() ? "the JVM refused this thread" : why.c_str());
        return env;
    }

    void run() {
        JavaVM* vm = nullptr;
        JNIEnv* env = attach(vm);
        {
            std::lock_guard lk(m);
            state = env ? State::Running : State::Unavailable;
        }
        JavaCalls calls(env, trace);
        std::unique_lock lk(m);
        for (;;) {
            cv.wait(lk, [&] { return stopping || !jobs.empty(); });
            // Reached with an empty queue only when stopping is set. With two jobs left at
            // shutdown, both run before the loop ends here.
            if (jobs.empty()) break;
            auto job = std::move(jobs.front());
            jobs.pop_front();
            // Set under the same lock as the pop, so finish cannot see an empty queue and take the
            // bridge for idle while this job has yet to run.
            busy = true;
            // Released during the job, so that post does not wait for Java and a job may itself
            // post another.
            lk.unlock();
            // Local references made by the job are released when it returns.
            bool framed = env && env->PushLocalFrame(32) == JNI_OK;
            job(calls);
            if (framed) env->PopLocalFrame(nullptr);
            lk.lock();
            busy = false;
            cv.notify_all();
        }
        lk.unlock();
        // A native thread must detach before it ends; the JVM itself stays up for later bridges.
        if (env) vm->DetachCurrentThread();
    }
};

JavaBridge::JavaBridge(Trace& trace, JavaOptions options)
    : impl_(std::make_unique<Impl>(trace, std::move(options))) {}

JavaBridge::~JavaBridge() { shutdown(); }

void JavaBridge::post(std::function<void(JavaCalls&)> job) {
    Impl& m = *impl_;
    std::lock_guard lk(m.m);
    // Jobs posted once shutdown has begun are dropped without a word.
    if (m.stopping) return;
    m.jobs.push_back(std::move(job));
    if (!m.thread.joinable()) m.thread = std::thread([&m] { m.run(); });
    m.cv.notify_all();
}

void JavaBridge::finish() {
    Impl& m = *impl_;
    std::unique_lock lk(m.m);
    // Returns at once if nothing was ever posted. A job must not call this: busy stays true while
    // it runs, so the wait would not end.
    m.cv.wait(lk, [&] { return m.jobs.empty() && !m.busy; });
}

bool JavaBridge::waiting() const {
    std::lock_guard lk(impl_->m);
    return impl_->busy || !impl_->jobs.empty();
}

JavaBridge::State JavaBridge::state() const {
    std::lock_guard lk(impl_->m);
    return impl_->state;
}

void JavaBridge::shutdown() {
    Impl& m = *impl_;
    {
        // The lock is let go before the join, since the worker needs it to drain the queue. A
        // second call, such as the destructor's, finds no thread left to join.
        std::lock_guard lk(m.m);
        m.stopping = true;
        m.cv.notify_all();
    }
    if (m.thread.joinable()) m.thread.join();
}

}  // namespace plat

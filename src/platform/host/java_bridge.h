#pragma once

#include <functional>
#include <memory>
#include <string>

namespace plat {

class Trace;

struct JavaOptions {
    std::string libjvm;     // "" = $JAVA_HOME's JVM, else the system's default one
    std::string classPath;  // the app's Java part: jar files or class folders, ':'-separated
    std::string dataDir;    // told to the Java part as the system property "plimo.dataDir"
};

// What a job on the Java thread may do: look up methods and call them, each call traced
// (`java` with the method, its argument and whether it ran). Objects live until the job returns.
class JavaCalls {
  public:
    class Object {
      public:
        Object() = default;
        explicit operator bool() const { return ref_ != nullptr; }

      private:
        friend class JavaCalls;
        explicit Object(void* ref) : ref_(ref) {}
        void* ref_ = nullptr;
    };

    // Calls the static method `name` (signature `sig`, no arguments, returning an object) of the
    // class `cls` ("com/example/Name"). An empty object when the class or the method is missing,
    // the call throws or it returns null.
    Object callStaticObjectMethod(const std::string& cls, const std::string& name,
                                  const std::string& sig);
    // Calls the method `name` (signature "(Z)V") on `obj` with `arg`; false when there is no
    // object or no such method, or the call throws.
    bool callVoidMethod(const Object& obj, const std::string& name, const std::string& sig,
                        bool arg);

  private:
    friend class JavaBridge;
    JavaCalls(void* env, Trace& trace) : env_(env), trace_(trace) {}
    void* env_;  // nullptr when no JVM is available: every call is then skipped
    Trace& trace_;
};

// The bridge to the app's Java part, in a JVM (libjvm loaded at run time) that starts once per
// process on first use. Jobs run in order on the bridge's own thread, so the start of the JVM
// never holds up a frame; nothing is returned to the poster. Without a JVM the jobs still run and
// every call in them is skipped.
class JavaBridge {
  public:
    enum class State { NotStarted, Running, Unavailable };

    JavaBridge(Trace& trace, JavaOptions options);
    ~JavaBridge();
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    void post(std::function<void(JavaCalls&)> job);
    // Waits until every job posted so far has run.
    void finish();
    // Whether calls are queued or running.
    bool waiting() const;
    State state() const;
    // Runs the jobs already posted, then stops the thread; later jobs are dropped.
    void shutdown();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat

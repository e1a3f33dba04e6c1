#pragma once

#include <memory>
#include <vector>

#include "notice_seams.h"

// NoticeTools on real processes: started as SpawnDetached starts them, each
// watched through a pidfd so that its exit status comes from the event
// loop (and it is reaped).
class ToolStarter : public NoticeTools {
public:
    ToolStarter();
    ~ToolStarter() override;
    bool start(const QList<QByteArray>& arguments, Ended ended) override;

    class Watch;

private:
    std::vector<std::unique_ptr<Watch>> watches_;
};

// SPDX-License-Identifier: Apache-2.0
// A medium served over NBD (libnbd): a virtual-machine image through Tarvin's own
// qemu-nbd child, or an export an NBD URI names. Data goes over the connection; each
// handle's description, on which share modes, locks and write intents are taken, is a
// reopening of one companion memory file, since a connection has no descriptor. A
// server that leaves a request unanswered for kAnswerTime is taken as gone: that
// transfer and every later one fail, so a stalled server cannot hang the program.
#ifndef TARVIN_NBD_MEDIUM_H
#define TARVIN_NBD_MEDIUM_H

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "medium.h"
#include "qemu_nbd_child.h"

struct nbd_handle;

namespace dos {

class NbdMedium : public Medium {
public:
    // Takes over the connected `handle`, the `server` serving it (null for a URI) and
    // the `companion` memory file.
    NbdMedium(std::string source, const char *kind, nbd_handle *handle, std::unique_ptr<QemuNbdChild> server,
              UniqueFd companion, uint32_t sectorSize);
    ~NbdMedium() override;

    const char *kind() const override { return kind_; }
    uint32_t logicalSectorSize() const override { return sectorSize_; }
    Status openDescription(UniqueFd *description) const override;
    Status read(int description, uint64_t offset, void *buffer, size_t count) override;
    Status write(int description, uint64_t offset, const void *buffer, size_t count) override;
    Status flush(int description) override;
    Status readAt(uint64_t offset, void *buffer, size_t count) override;
    int probeDescriptor() const override;
    std::string identity() const override { return identity_; }

    // Set once by the opener, before the medium is shared.
    void setIdentity(std::string identity) { identity_ = std::move(identity); }
    pid_t serverPid() const { return server_ ? server_->pid() : -1; }

    static constexpr std::chrono::seconds kAnswerTime{30};

private:
    // Waits for the request's answer. Called with transferMutex_ held.
    Status await(int64_t cookie) const;
    Status transfer(const std::function<int64_t()> &issue) const;
    Status readExport(uint64_t offset, void *buffer, size_t count) const;

    const char *const kind_;
    nbd_handle *const handle_;
    const std::unique_ptr<QemuNbdChild> server_;
    const UniqueFd companion_;
    const uint32_t sectorSize_;
    std::string identity_;
    mutable std::mutex transferMutex_;
    mutable bool lost_ = false;  // a request went unanswered: the server is taken as gone
    mutable std::mutex probeMutex_;
    mutable UniqueFd probeCopy_;
};

}  // namespace dos

#endif

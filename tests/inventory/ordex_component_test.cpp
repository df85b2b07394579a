/*
 * Checks what the collectors' common base does by itself, through a probe class that adds nothing.
 * Construction finds the session, the user and the SID and fills the storage record; a refresh
 * renews that record and adds the host's addresses. A collector made with an owner or a peer takes
 * over the user already found, unless that one examines another session. The OS name and version
 * come from an identity shared by the whole process, which the fixture sets and resets. Two
 * helpers, for version numbers and drive prefixes, are tested as well.
 */
#include "inventory/ordex_component.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "inventory/disk.h"
#include "inventory/os_identity.h"
#include "platform/fake/fake_platform.h"

namespace inventory {
namespace {

using platform::fake::FakePlatform;

// The base alone, with the smallest collector body.
class Probe : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;
    void Clear() override {}
};

class OrdexComponentTest : public testing::Test {
  protected:
    // Two users in two sessions: 0xFFFFFFFF is the one a new collector examines, and 4 is chosen
    // by SetSession. A user of the domain CORP is shown as "anna@CORP" but one of TESTPC as plain
    // "bert", and the SIDs are stored under exactly these forms, so a wrong user text also costs
    // the SID.
    OrdexComponentTest() {
        machine.environment.sessionAccounts[0xFFFFFFFF] = {"anna", "CORP"};
        machine.environment.accountSids["anna@CORP"] = "S-1-5-21-1-1001";
        machine.environment.explorerAccounts[4] = {"bert", "TESTPC"};
        machine.environment.accountSids["bert"] = "S-1-5-21-1-1002";
        machine.environment.remoteSessionMetric = 1;
        machine.network.hostName = "testpc";
        machine.network.addresses["testpc"] = {"192.168.0.10", "10.1.1.1"};
        SetOsIdentity({"Windows 11 Pro", "10.0.22631"});
    }
    // The identity does not belong to the fake machine and would outlive it, so it is emptied for
    // the tests that follow.
    ~OrdexComponentTest() override { SetOsIdentity({}); }

    FakePlatform machine;
};

// The collector already knows the user, but its storage record does not yet carry one, nor an
// address. DataAvailable stays false until a refresh has delivered something.
TEST_F(OrdexComponentTest, ConstructionFillsIdentity) {
    Probe c(nullptr, machine.Get());
    EXPECT_TRUE(c.LiveData());
    EXPECT_FALSE(c.DataAvailable());
    EXPECT_FALSE(c.ConvertTimeToLocal());
    EXPECT_EQ(c.StorageFilename(), "");
    EXPECT_EQ(c.SessionID(), 0xFFFFFFFFu);
    EXPECT_EQ(c.LoggedUser(), "anna@CORP");
    EXPECT_EQ(c.SID(), "S-1-5-21-1-1001");
    EXPECT_EQ(c.Session(), TSessionTypes{stTerminal});
    EXPECT_EQ(c.GetStringProperty("_Refresh"), "Double-click to get data");
    EXPECT_NE(c.GetStringProperty("_About")->find("16.0.0"), std::string::npos);

    const TStorageInfoRecord& info = c.StorageInfo();
    EXPECT_EQ(info.CSVersion, "16.0.0");
    EXPECT_FALSE(info.CSName.empty());
    EXPECT_EQ(info.OSName, "Windows 11 Pro");
    EXPECT_EQ(info.OSVersion, "10.0.22631");
    EXPECT_EQ(info.SessionID, 0xFFFFFFFFu);
    EXPECT_EQ(info.Session, "Terminal");
    EXPECT_EQ(info.EXEBits, 64u);
    EXPECT_EQ(info.IP, "");  // only a refresh resolves the host
    EXPECT_EQ(info.LoggedUser, "");
}

// An empty set of scan objects still renews the record, since identification is not one of the
// objects to choose from. The refresh also switches LiveData back on, because its data now comes
// from the machine. The changed identity shows that name and version are read again and not kept
// from construction.
TEST_F(OrdexComponentTest, BaseRefreshRenewsIdentificationAndAddresses) {
    Probe c(nullptr, machine.Get());
    c.SetLiveData(false);
    SetOsIdentity({"Windows 10 Home", "10.0.19045"});
    c.RefreshData({});
    EXPECT_TRUE(c.LiveData());
    EXPECT_EQ(c.StorageInfo().IP, "192.168.0.10,10.1.1.1");
    EXPECT_EQ(c.StorageInfo().OSName, "Windows 10 Home");
    EXPECT_EQ(c.StorageInfo().OSVersion, "10.0.19045");
    EXPECT_FALSE(c.DataAvailable());  // marking the data is the collector's last step, not the base's
}

// A host without addresses is an ordinary case and leaves the list empty; the refresh must not
// throw.
TEST_F(OrdexComponentTest, UnresolvableHostGivesEmptyAddressList) {
    machine.network.addresses.clear();
    Probe c(nullptr, machine.Get());
    EXPECT_NO_THROW(c.RefreshData(kAllScanObjects));
    EXPECT_EQ(c.StorageInfo().IP, "");
}

// For a chosen session the user is looked up through the explorer accounts, and the SID is looked
// up anew with it.
TEST_F(OrdexComponentTest, SetSessionExaminesThatSession) {
    Probe c(nullptr, machine.Get());
    c.SetSession(4);
    EXPECT_EQ(c.SessionID(), 4u);
    EXPECT_EQ(c.LoggedUser(), "bert");
    EXPECT_EQ(c.SID(), "S-1-5-21-1-1002");
}

TEST_F(OrdexComponentTest, OwnedCollectorTakesTheUserItsOwnerFound) {
    Probe parent(nullptr, machine.Get());
    // The system's answer changes after the owner asked: the owned one does not ask again.
    machine.environment.sessionAccounts[0xFFFFFFFF] = {"carl", "CORP"};
    // The child gets the user, the SID and the session types from its owner, so it still reports
    // anna although the system would now answer carl.
    Probe child(&parent, machine.Get());
    EXPECT_EQ(child.LoggedUser(), "anna@CORP");
    EXPECT_EQ(child.SID(), "S-1-5-21-1-1001");
    EXPECT_EQ(child.Session(), TSessionTypes{stTerminal});
    EXPECT_EQ(child.StorageInfo().Session, "Terminal");

    // An owner examining another session is asked nothing: the owned one looks itself.
    parent.SetSession(4);
    Probe other(&parent, machine.Get());
    EXPECT_EQ(other.LoggedUser(), "carl");
}

TEST_F(OrdexComponentTest, CollectorMadeBesideAPeerTakesThePeersUser) {
    Probe first(nullptr, machine.Get());
    machine.environment.sessionAccounts[0xFFFFFFFF] = {"carl", "CORP"};
    // A peer is passed as a third argument and serves as a source in the same way, without owning
    // the new collector.
    Probe sibling(nullptr, machine.Get(), first);
    EXPECT_EQ(sibling.LoggedUser(), "anna@CORP");
    EXPECT_EQ(sibling.SID(), "S-1-5-21-1-1001");
    EXPECT_EQ(sibling.StorageInfo().Session, "Terminal");

    // A peer examining another session is no source: the new collector looks itself.
    first.SetSession(4);
    Probe own(nullptr, machine.Get(), first);
    EXPECT_EQ(own.LoggedUser(), "carl");
}

TEST_F(OrdexComponentTest, DataVersionNumberOfLiveData) {
    Probe c(nullptr, machine.Get());
    EXPECT_EQ(c.DataVersionNumber(), 1600);
}

// "15.2.7" gives 15 * 100 + 2 = 1502; the third part is ignored and may be absent. Without a
// second part, or with parts that are not numbers, the result is 0.
TEST(DataVersionFromText, FirstTimesHundredPlusSecond) {
    EXPECT_EQ(DataVersionFromText("16.0.0"), 1600);
    EXPECT_EQ(DataVersionFromText("15.2.7"), 1502);
    EXPECT_EQ(DataVersionFromText("14.11"), 1411);
    EXPECT_EQ(DataVersionFromText("16"), 0);
    EXPECT_EQ(DataVersionFromText(""), 0);
    EXPECT_EQ(DataVersionFromText("x.y.z"), 0);
}

TEST(OrdexComponent, RefusesAnIncompletePlatform) {
    FakePlatform machine;
    // Get returns a copy of the pointers, so one can be taken out without changing the fake
    // machine itself. The network part is mandatory: the constructor throws at once, before a
    // refresh could use the null pointer.
    platform::Platform p = machine.Get();
    p.network = nullptr;
    EXPECT_THROW(Probe(nullptr, p), std::invalid_argument);
}

// For a network path the drive part is server and share together, and a server without a share is
// returned as it is. A relative path has no drive part and gives an empty text.
TEST(DriveOfPath, TakesTheDrivePart) {
    EXPECT_EQ(DriveOfPath("C:\\Windows"), "C:");
    EXPECT_EQ(DriveOfPath("d:"), "d:");
    EXPECT_EQ(DriveOfPath("\\\\srv\\share\\Windows"), "\\\\srv\\share");
    EXPECT_EQ(DriveOfPath("\\\\srv"), "\\\\srv");
    EXPECT_EQ(DriveOfPath("Windows"), "");
    EXPECT_EQ(DriveOfPath(""), "");
}

}  // namespace
}  // namespace inventory

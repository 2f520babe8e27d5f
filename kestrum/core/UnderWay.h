#pragma once
// What the program has under way that a request arriving now must respect, each told here by its one owner: an
// unattended contact, the user's steps in the contact wizard, a contact being made, a disconnect, and the
// program's end. The message boxes, the exit, the system's close and a second copy's request ask here instead of
// reading the windows' own flags.

class UnderWay {
public:
    // The contact nobody may be at the screen for: an automated one the user started, one a second copy handed
    // over, or one the command line started, which ends the program and so stays unattended to the program's end.
    enum class Contact { None, Automated, HandedOver, FromCommandLine };

    void contactStarts(Contact contact) { contact_ = contact; }
    // The contact's last step ran: the program is the user's again, unless it ends with the contact.
    void contactEnds()
    {
        contactBeingMade_ = false;
        if (contact_ != Contact::FromCommandLine)
            contact_ = Contact::None;
    }
    void contactGivenBack() // no contact runs, whatever was asked for
    {
        contactBeingMade_ = false;
        contact_ = Contact::None;
    }
    bool unattended() const { return contact_ != Contact::None; }
    bool contactEndsProgram() const { return contact_ == Contact::FromCommandLine; }

    // The user is in a step of the contact wizard, choosing and typing what their own contact is to be: a request
    // must neither take the contact over nor use what is typed so far.
    void contactWizardShown(bool shown) { inContactWizard_ = shown; }
    bool userInContactWizard() const { return inContactWizard_; }

    // Any contact from its first step (its port opened, its call dialled) until it is connected or has failed.
    void contactBeingMade() { contactBeingMade_ = true; }
    void contactMadeOrFailed() { contactBeingMade_ = false; }
    bool isContactBeingMade() const { return contactBeingMade_; }

    // A disconnect, from its questions until the program is idle, or until it is called off.
    void disconnectStarts() { disconnecting_ = true; }
    void disconnectEnded() { disconnecting_ = false; }
    bool disconnecting() const { return disconnecting_; }

    // The end: its questions are asked, then it is decided; the system may ask for it at any time, and it is
    // not called off after that.
    void exitQuestionsAsked(bool asked) { askingAboutExit_ = asked; }
    void endDecided() { endDecided_ = true; }
    void systemAsksToEnd() { systemClosing_ = true; }
    bool askingAboutExit() const { return askingAboutExit_; }
    bool isEndDecided() const { return endDecided_; }
    bool systemClosing() const { return systemClosing_; }
    bool ending() const { return endDecided_ || systemClosing_; }

private:
    Contact contact_ = Contact::None;
    bool inContactWizard_ = false;
    bool contactBeingMade_ = false;
    bool disconnecting_ = false;
    bool askingAboutExit_ = false;
    bool endDecided_ = false;
    bool systemClosing_ = false;
};

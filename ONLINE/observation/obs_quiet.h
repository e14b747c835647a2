// A window's exchange with the controller runs without the link's boxes: controller errors are
// not shown, and a link failure closes the observation windows instead of asking. The link's
// status poll keeps asking about the failure itself, so the user sees one message.
#pragma once

#include "framework/globals.h"
#include "ONLINE/link/oonline.h"

class ObsQuietLink
{
public:
    ObsQuietLink()
    {
        if (G_op_Online)
        {
            m_errors = G_op_Online->GetReportErrors();
            m_timeouts = G_op_Online->GetReportTimeouts();
            G_op_Online->SetReportErrors(0);
            G_op_Online->SetReportTimeouts(0);
        }
    }
    ~ObsQuietLink()
    {
        if (G_op_Online)
        {
            G_op_Online->SetReportErrors(m_errors);
            G_op_Online->SetReportTimeouts(m_timeouts);
        }
    }
    ObsQuietLink(const ObsQuietLink&) = delete;
    ObsQuietLink& operator=(const ObsQuietLink&) = delete;

private:
    int m_errors = 1;
    int m_timeouts = 1;
};

// Placeholder: replaced by the host services.

// Placeholder: replaced by the widget kit.
